// Saving a repeated item's series: each occurrence that the repeat rule gives becomes an item of its own on its
// date, all of them tied together by the first item's serial number and the series marks.
#pragma once

#include "store/base/session.h"

namespace mrv {

// SAVE_REPEAT_COPY: the edit buffer's item, its date set to the occurrence, added to the owner's book and every
// local guest's, with a remote-guest list of its own when a remote-guest index is open; the last occurrence of
// a series is marked so. False when the conflict test refused it, or in
// holiday mode on a session that did not prove the manager's password. With conflicts_tested the caller has
// already put the copy through the conflict test (the saving-copies switch), so the user is not asked twice.
bool SAVE_REPEAT_COPY(Session& session, bool last_copy, bool conflicts_tested = false);

// REWRITE_SERIES_MARKS: the edit buffer's stored item rewritten with its second flags (the series and repeat
// marks), in the owner's book and in every guest's copy.
void REWRITE_SERIES_MARKS(Session& session);

// CREATE_REPEATS: with the first item saved and in the edit buffer, every occurrence of session.edit.repeat
// saved through SAVE_REPEAT_COPY. A rule that would loop or make impossible dates is refused (a beep, false)
// before anything is written, as is any series in holiday mode without the manager's password; a kind without a
// date rule beeps and counts as done. False when a copy failed. In the DOS client a copy that its conflict
// warning turned back is skipped and the series goes on, a month without the n-th weekday is skipped, and the
// end of the installed range ends the series without a message.
bool CREATE_REPEATS(Session& session);

}  // namespace mrv
