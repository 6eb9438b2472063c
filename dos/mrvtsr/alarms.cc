#include "dos/mrvtsr/alarms.h"

namespace mrv::mrvtsr {

void SCAN_TODAY(ResidentNotifier&, WatchedUser& u) {
  u.rescan = false;
  u.alarm = kNoAlarm;
}

void MARK_ALARM_DONE(ResidentNotifier&, WatchedUser& u) { u.rescan = true; }

}  // namespace mrv::mrvtsr
