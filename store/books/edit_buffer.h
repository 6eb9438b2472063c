// The edit buffers of one client: the item that the editor or a view works on with its guest sets and its
// description, the item before a change, and the day-mark kind being edited. Loading an item for editing
// fills them; the save, change, delete, answer and day-mark operations work on them. The one-call switches of the
// removal and copy routines are the options of those calls (RemoveOptions: tell_guests, changed; SAVE_REPEAT_COPY:
// last_copy, conflicts_tested); the item lock is held here for as long as the edit keeps the item.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "store/books/book_format.h"
#include "store/edit/item_lock_state.h"
#include "store/items/repeat_rule.h"
#include "store/base/user_set.h"

namespace mrv {

struct Session;

inline constexpr int kDescriptionLines = 9;
inline constexpr int kDescriptionLineLength = 76;

using DescriptionLine = std::array<char, kDescriptionLineLength>;

struct EditBuffer {
  ItemSlot item{};                // EditItem, followed by EditGuests
  UserSet info_guests{};          // InfoGuests: the FYI set
  UserSet loaded_guests{};        // LoadedGuests: the guest set as the item was loaded
  UserSet loaded_info_guests{};   // LoadedInfoGuests: the FYI set as the item was loaded
  UserSet work_guests{};          // the work guest set of the change routines
  ItemSlot previous{};            // PreviousItem: the item before the change, with its guests
  std::array<DescriptionLine, kDescriptionLines> lines{};  // EditDescription
  std::array<int, kDescriptionLines> line_order{0, 1, 2, 3, 4, 5, 6, 7, 8};  // the nine line pointers
  std::vector<std::uint8_t> description;        // the packed description that a save stores
  RepeatRule repeat{};                          // the repeat asked for the item; kind 0: none
  std::vector<std::uint8_t> owner_description;  // the owner's text beside a guest's note
  ItemRecord* current_item = nullptr;  // CurrentItem: the record of the open day list being edited
  int day_mark_kind = 0;               // DayMarkKind: 0 for an ordinary item
  ItemRecord last_saved{};             // LastSavedItem
  HeldItemLock lock;                   // the item lock the edit holds (LOCK_ITEM), on the owner's open heap
  // The DOS client's entry steps: the start counts as chosen; date, start and end are known (the steps begin at
  // the alarm); the entry asks for repeated copies. Screens that propose a time set them before the entry.
  bool start_given = false;
  bool end_given = false;
  bool repeat_requested = false;
};

struct EditLoadOptions {
  bool new_item = false;       // a blank new item instead of the item of the current row
  bool keep_sets = false;      // a reload: the sets and the edit record stay as they are
  bool with_guests = false;    // the editor opens in one of its guest modes
  bool personal_note = false;  // the current user's note on the item is edited beside the owner's text
  bool acting_for_owner = false;
};

// LOAD_ITEM_FOR_EDIT: the item of the current item row (or a blank new one) into the edit buffer: its record,
// guest set and FYI set (also as loaded), and its description as nine lines.
void LOAD_ITEM_FOR_EDIT(Session& session, const EditLoadOptions& options = {});

// CLEAR_DESCRIPTION_LINES: the nine lines and the packed description emptied (nine empty lines), and the line
// pointers back in their first order.
void CLEAR_DESCRIPTION_LINES(EditBuffer& edit);

// INSERT_LINE_POINTER: the line goes in at place n of the nine line pointers; the later ones move down and
// the last drops off.
void INSERT_LINE_POINTER(EditBuffer& edit, int line, int n);

// UNPACK_DESCRIPTION_LINES: a stored description (nine zero-terminated lines one behind the other) into the
// nine lines, each cut to fit; PACK_DESCRIPTION_LINES the other way round, blank lines stored empty.
void UNPACK_DESCRIPTION_LINES(std::span<const std::uint8_t> block,
                              std::array<DescriptionLine, kDescriptionLines>& lines);
std::vector<std::uint8_t> PACK_DESCRIPTION_LINES(const EditBuffer& edit);

// The edit record made blank for an item not yet begun, as both clients' kind switches leave it: no item
// (the deleted flag), no texts, answers, originator or remote list, not moved, at midnight for one quarter hour,
// not the current item of a list, the current user its only guest. The link is left as it was.
void clear_edit_item(Session& session);

// TOGGLE_NEW_ITEMS_MODE: inverts the new-items bit of the current kind; true when the new-items form is on.
bool TOGGLE_NEW_ITEMS_MODE(Session& session);

}  // namespace mrv
