// The edit buffers of one client: the item that the editor or a view works on with its guest sets and its
// description, the item before a change, and the day-mark kind being edited. Loading an item for editing
// fills them; the save, change, delete, answer and day-mark operations work on them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "store/book_format.h"
#include "store/repeat_rule.h"
#include "store/user_set.h"

namespace mrv {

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
};

}  // namespace mrv
