// The monitor's file rules on the engine's opener: 100 attempts, its own fatal text, quiet opens for the
// status word, and a watchdog on a single attempt that takes longer than 512 clock ticks (a file server that
// does not answer), which switches notifications off instead of freezing the desktop. A failed open never
// ends the monitor: the reader that asked answers "absent".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "store/base/session.h"
#include "store/files/file_layer.h"

namespace mrv::monitor {

inline constexpr int kMonitorOpenAttempts = 100;
inline constexpr std::int64_t kWatchdogTicks = 512;
inline constexpr const char* kMonitorFatalText = "FATAL ERROR: Cannot access file '%s'";

// The monitor's view of the shared data: its session, whether notifications are on, and the header facts read
// once at start.
struct MonitorFiles {
  MonitorFiles(Session& s, std::function<std::int64_t()> tick_source);
  ~MonitorFiles();  // the session gets the clients' rule back
  MonitorFiles(const MonitorFiles&) = delete;
  MonitorFiles& operator=(const MonitorFiles&) = delete;

  Session& session;
  bool notifications_on = true;  // cleared by the watchdog, as the menu's "O&ff"
  std::uint16_t system_options = 0;  // the header's option word at 1902
};

// The open file, or an empty one when every attempt failed (after the box, unless quiet).
SharedFile open_monitor_file(MonitorFiles& files, int type, int user, std::uint8_t mode, bool quiet = false);

// Loads namestr.dat's header (the installed range, the option word, the names); false when it cannot be read.
bool read_system_header(MonitorFiles& files);

// Runs an engine read under the monitor's rules: a failed open gives `absent` instead of ending the operation.
template <typename T, typename Read>
T read_or(MonitorFiles& files, bool quiet, T absent, Read&& read);

}  // namespace mrv::monitor

#include "monitor/readers/monitor_files_inl.h"
