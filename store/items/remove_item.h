// Removing items: the originator's removal withdraws every guest's copy, a guest's removal declines and drops
// his own copy only; and the tally of a group item's answers.
#pragma once

#include <cstdint>

#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

struct RemoveOptions {
  bool moving = false;       // the removal is part of a move: the texts stay for the moved item
  bool tell_guests = true;   // the owner's withdrawal leaves his guests their cancellation notices
  bool changed = false;      // the notices read "CHANGED: ": the item is replaced by a changed version
  // Guests the change took off the item: their copies become "DESELECTED: " notices instead of their
  // cancellations (the DOS client's change of a series' later copies).
  const UserSet* deselected = nullptr;
};

// REMOVE_ITEM: the record (one of the open day list, or a copy of a stored record) is flagged deleted, taken
// out of the open day list and out of every book that holds it. The owner's withdrawal (of an item with guests
// or a remote-guest list, or whenever the system sends to mail addresses) leaves every local person among the
// guests a cancellation notice (a done task's local guests get none; its guests elsewhere hear "COMPLETED: ");
// as part of a move it reads the description into the edit buffer. The owner's
// description is freed only when no other book still holds a copy that points at it. False, with nothing
// changed, in holiday mode on a session that did not prove the manager's password.
bool REMOVE_ITEM(Session& session, ItemRecord& record, const RemoveOptions& options = {});

// DELETE_ITEM_FOR: mode 0 deletes the user's own copy, mode 1 every copy of the item (the owner's included);
// the day's busy maps are made again. Refused (false) like REMOVE_ITEM.
bool DELETE_ITEM_FOR(Session& session, int user, ItemRecord& record, int mode);

// REBUILD_GUEST_BUSY_MAPS: the date's busy map of the owner (when in the set) and of every guest in use.
void REBUILD_GUEST_BUSY_MAPS(Session& session, int owner, const DosDate& date, const UserSet& guests);

// The status of a group item's answers.
enum GuestStatus : int {
  kAllAccepted = 1,
  kSomeDeclined = 2,
  kPending = 4,
  kResourceDeclined = 8,
  kCopiesMissing = 16,
  kOnlyFyiUnanswered = 0x80,
};

struct GuestSummary {
  int total = 0;
  int accepted = 0;
  int declined = 0;
  int unanswered = 0;
  int fyi_unanswered = 0;
  int missing = 0;
  int overlapping = 0;   // guests whose copy overlaps another of their items
  bool conflict = false; // any copy overlaps (in per-guest mode: every copy)
  int status = kPending;
  bool notes_seen = false;  // a guest's personal note the viewer may read
};

// GET_GUEST_SUMMARY: every guest 1 to 1200 of the expanded set, his copy looked up in his book.
GuestSummary GET_GUEST_SUMMARY(Session& session, const UserSet& guests, const ItemRecord& record,
                               bool per_guest = false);

}  // namespace mrv
