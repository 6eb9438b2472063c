// Saving the item of the edit buffer: a new item into its owner's book and every local guest's, a changed
// item rewritten everywhere with its guest list brought up to date, then the availability update and the
// hand-over to the parts that tell other servers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

struct SaveOptions {
  bool fyi_from_work_set = false;  // the entry modes that prepare the FYI guests in the work guest set
  bool moving = false;             // the item moves to another day
  bool acting_for_owner = false;   // the current user acts for the item's owner
  bool clear_answers = false;      // kept guests answer the change again
  bool own_book_only = false;      // into the current user's book alone, also in holiday mode (no system-wide mark)
  bool keep_out_of_list = false;   // the new record is not put into the open day list
};

enum class SaveStatus {
  kSaved,
  kDayFull,         // the owner's day holds 47 items (text 517)
  kBadDuration,     // an appointment of no quarter hours or of more than a day
  kNotOriginator,   // a change by anybody but the originator (text 165); nothing was written
  kTextNotStored,   // the new description could not be stored; nothing was changed
  kNoManagerPassword,  // holiday mode on a session that did not prove the manager's password (text 163)
  kConflictRefused,    // the conflict test turned the new guests back; nothing was written
  kGuestRefused,       // a guest of the book without the Create/Modify right (SHOW_GUEST_DENIED); nothing written
};

struct SaveResult {
  SaveStatus status = SaveStatus::kSaved;
  std::vector<int> full_guests;  // guests whose day was full, so that they have no copy
  int records = 0;               // records written into the owners' books (a mark: one a day and owner)
  bool left_unsaved = false;     // a guest-password change of a "*" item: nothing written, yet not refused
  explicit operator bool() const { return status == SaveStatus::kSaved; }
};

// SAVE_ITEM: the edit buffer's item (session.edit) for the current user. A new item when no item is being
// edited, else a change of `session.edit.current_item`. Guests whose day was full are reported together.
// A new day mark is stored on every day of its range (see day_mark_save.h). Nothing is written in holiday mode
// unless the session proved the manager's password.
SaveResult SAVE_ITEM(Session& session, const SaveOptions& options = {});

// SAVE_ITEM_ENTRY: the edit buffer's nine description lines packed into the text that SAVE_ITEM stores, then
// SAVE_ITEM: the entry screens' one way of storing what the form holds.
SaveResult SAVE_ITEM_ENTRY(Session& session, const SaveOptions& options = {});

// The laptop synchronisation record of a saved item for every user in use in the guest set.
void queue_sync_for_guests(Session& session, const UserSet& guests, const ItemRecord& record);

// REPLACE_DESCRIPTION: the new description is stored first, every copy found by the old identity rewritten
// with it and the guests' activity nodes re-keyed; only then is the old text freed. False, with nothing
// changed, when the new text could not be stored.
bool REPLACE_DESCRIPTION(Session& session, int owner, ItemRecord& record, std::span<const std::uint8_t> text);

}  // namespace mrv
