// The purge of every user's old data: the days before a cut-off go from each user's appointment, task and
// e-note books, the installed range then starts on the new start's month, and accounts taken out or marked
// deleted before the cut-off are removed. Books and range move together: a user whose books cannot be purged
// (a book there without its text heap) is logged and stops the whole purge before any book changes, since a
// range moved over books left as they were would put every one of his entries on a wrong date.
#pragma once

#include <functional>

#include "dos/store/files/dos_files.h"
#include "store/dates/dos_date.h"

namespace mrv::dos {

// What the run shows while it works (SHOW_PREPARING_USER_BOX and the user's number written into it).
struct PurgeProgress {
  std::function<void()> show_box;
  std::function<void(int user)> show_user;
};

enum class PurgeResult { kPurged, kNothingToDo, kMissingFiles };

// PURGE_ALL_USERS: every user in use purged (a log entry each), the range moved, old accounts deleted, and the
// data level brought up when the range was shorter. kMissingFiles: nothing changed, the users logged.
PurgeResult PURGE_ALL_USERS(DosFiles& files, const DosDate& cut_off, const DosDate& new_start,
                            const PurgeProgress& progress = {});

// The first day of the month `months` months before today's.
DosDate purge_cut_off(const DosDate& today, int months);

// PURGE_BEFORE_MONTHS: mode 32; nothing unless 1 <= months <= 128 and the cut-off lies after the range start.
PurgeResult PURGE_BEFORE_MONTHS(DosFiles& files, int months, const DosDate& today, const PurgeProgress& progress = {});

}  // namespace mrv::dos
