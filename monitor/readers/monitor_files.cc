/*
 * Puts the monitor's own open policy on a session for as long as a MonitorFiles lives, and offers
 * the basic reads under it. The readers reach the store through read_or, which turns a fatal open
 * into an empty answer.
 */
#include "monitor/readers/monitor_files.h"

#include "store/files/opener.h"
#include "store/users/system_header.h"

namespace mrv::monitor {

MonitorFiles::MonitorFiles(Session& s, std::function<std::int64_t()> tick_source) : session(s) {
  OpenPolicy& policy = session.opener.policy;
  policy.attempts = kMonitorOpenAttempts;
  policy.fatal_format = kMonitorFatalText;
  policy.ticks = std::move(tick_source);
  policy.watchdog_ticks = kWatchdogTicks;
  // The callback holds this object's address, which is why the class cannot be copied and why the
  // destructor must replace the policy before the session is used further.
  policy.on_watchdog = [this] { notifications_on = false; };
}

MonitorFiles::~MonitorFiles() { session.opener.policy = OpenPolicy{}; }

SharedFile open_monitor_file(MonitorFiles& files, int type, int user, std::uint8_t mode, bool quiet) {
  return read_or(files, quiet, SharedFile{}, [&] { return OPEN_DATA_FILE(files.session, type, user, mode); });
}

bool read_system_header(MonitorFiles& files) {
  return read_or(files, false, false, [&] {
    LOAD_SYSTEM_HEADER(files.session);
    // Keeps a copy of the option word; it changes only when this function runs again.
    files.system_options = files.session.file_layer.system_options;
    return true;
  });
}

}  // namespace mrv::monitor
