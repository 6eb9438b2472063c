// Book-wide runs over the booked days of a user's book: every item purged from a date on, a guest taken out of
// (or replaced in) the guest lists of items, a group replaced by its members, duplicated system-wide day marks
// removed, and a book's days moved by a number of days. Each walks from one booked day to the next and reads
// each day alone; only the owners' records change, never the guests' copies.
#pragma once

#include <cstdint>

#include "store/books/book_format.h"
#include "store/dates/dos_date.h"
#include "store/base/session.h"

namespace mrv {

inline constexpr int kConfirmKey = 0x3D00;           // F3, as the DOS message box answers
inline constexpr int kKeepFirstDuplicate = 514;      // the batch mode that keeps one of each day's duplicates

// PURGE_USER_ITEMS: every item of the user's book of the current kind from `first` to the day before `end`
// removed; with release_days the emptied days give their blocks back.
void PURGE_USER_ITEMS(Session& session, int user, const DosDate& first, const DosDate& end, bool release_days = false);

// REMOVE_GUEST_FROM_ITEM: in the owner's record of the item the user is no guest any more, and the replacement
// (when given and the user was a guest) is one. True when the owner's record was rewritten.
bool REMOVE_GUEST_FROM_ITEM(Session& session, const ItemRecord& record, int user, int replacement = 0);

// REPLACE_GUEST_IN_ITEMS: after the warning answered with F3, the old user is replaced by the new one in the
// items of the current user's book from first to the day before last that he is a guest of. The records
// changed.
int REPLACE_GUEST_IN_ITEMS(Session& session, int old_user, int new_user, const DosDate& first, const DosDate& last);
// REPLACE_GUEST_IN_ALL_BOOKS: the unattended form: the same in every user's three books over the installed
// range, without the warning. The records changed.
int REPLACE_GUEST_IN_ALL_BOOKS(Session& session, int old_user, int new_user);

// DISSOLVE_GROUP_IN_ITEMS: the group replaced by its members (a resource group that is no pool only taken out)
// in the current user's own items from first to the day before last. Refused under guest access. The records
// changed.
int DISSOLVE_GROUP_IN_ITEMS(Session& session, int group, const DosDate& first, const DosDate& last);

// REMOVE_GROUP_FROM_BOOKS: the group dissolved in the items of the appointment, task and e-note books over the
// installed range (of every user in use when the group is system-wide, else of its owner), then removed; the
// name list is marked stale. Refused (0) under guest access, else the group's number.
int REMOVE_GROUP_FROM_BOOKS(Session& session, int owner, int group);

// REMOVE_DUPLICATE_SYSTEM_ITEMS: the live system-wide day marks of second flags 0x0001 in every user's book of
// the current kind: batch mode 514 keeps the first of each day, any other removes them all. The caller's
// current user is back afterwards. The records removed.
int REMOVE_DUPLICATE_SYSTEM_ITEMS(Session& session, int batch_mode);

enum class SkewResult { kNotInUse, kInactive, kMoved };
// SKEW_USER_DATES: the user's books of the kinds (bit 1 appointments, 2 tasks, 4 e-notes; 0 the appointments)
// moved from the date on by `days` (earlier for a positive number); the current item kind stays at the last
// kind moved.
SkewResult SKEW_USER_DATES(Session& session, int user, const DosDate& date, int days, int kinds = 0);

// Fills the purge hook of the deactivation.
void install_book_run_hooks(EngineHooks& hooks);

}  // namespace mrv
