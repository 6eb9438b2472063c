// The appointment and day-mark entries of the DOS client and the checks around them: a new appointment asked
// field by field and then edited and stored, a change of the user's own appointment, a holiday, vacation,
// special day or multi-day mark, and the small tests the screens and reports share (work hours, resource groups
// and guests, a remote originator's name).
//
// Every store goes through the engine's change path: the refusals (a full day, the conflict test) come before
// the entry as it was is taken out, and a change that still fails puts it back, so a refused change leaves the
// old entry in every book. A day mark's old range goes only once its new range is stored.
#pragma once

#include <cstdint>
#include <string>

#include "dos/mrv/entry/edit_loop.h"
#include "dos/ui/client/client.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {

inline constexpr int kEntryChangeTopic = 19;

// CREATE_APPOINTMENT: a new appointment (or, in a day-mark view, a new day mark) of the current date, its
// fields asked and then its text edited and stored; the edit's results (stored, repeat wanted).
EntryEdit CREATE_APPOINTMENT(Client& client);

// DAY_MARK_ENTRY: a day mark's dates asked and checked (overlaps with other marks, busy resources); 1 when they
// may be stored, 0 when the dates were put back.
int DAY_MARK_ENTRY(Client& client);

// MODIFY_ENTRY: the change of the user's own appointment that the edit buffer holds (loaded, locked by the
// caller); the edit's results.
EntryEdit MODIFY_ENTRY(Client& client);

// The change of an existing day mark in its view: its dates, then its text; the old mark's days go once the new
// ones are stored. True when stored.
bool MODIFY_DAY_MARK(Client& client);

// SAVE_EDITED_ENTRY: the edit entry saved as one new entry with its guests (a copy of a series, or Copy to
// Specific Day); 0 when a conflict warning was answered with another key than Enter, and nothing was written.
int SAVE_EDITED_ENTRY(Client& client, bool last_copy);

// IS_IN_WORK_HOURS: the entry's quarter hours lie inside the user's work hours of its weekday.
bool IS_IN_WORK_HOURS(Client& client, int user, const ItemRecord& entry);
// IS_RESOURCE_GROUP: a number above 1200 that names a defined resource group (not a people pool).
bool IS_RESOURCE_GROUP(Client& client, int number);
// GET_REMOTE_ORIGINATOR_NAME: the name in the stored copy of an entry another server sent (at most its field,
// always terminated); empty when there is none.
std::string GET_REMOTE_ORIGINATOR_NAME(Client& client, const ItemRecord& entry);

}  // namespace mrv::dos::ui
