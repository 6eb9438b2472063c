// A watched user's appointment alarms of today: the earliest item of his book whose alarm is still to come
// (its lead, or his default lead), with up to 38 characters of its description; and the alarm marked done on
// that item once the notice was answered.
#pragma once

#include "dos/mrvtsr/notifier.h"

namespace mrv::mrvtsr {

void SCAN_TODAY(ResidentNotifier& n, WatchedUser& u);
void MARK_ALARM_DONE(ResidentNotifier& n, WatchedUser& u);

}  // namespace mrv::mrvtsr
