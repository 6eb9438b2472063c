// The users the monitor watches: the one person at the PC (named on the command line, in the environment or
// by the network) or up to ten named in a user file. Each name must be a user of the shared data; the first
// user's masks come from his settings block, with /I over them, and are written back. A start that cannot
// find its users gives the message to show and ends.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/minimon/today.h"
#include "monitor/readers/monitor_files.h"
#include "monitor/users/user_file.h"
#include "platform/win/core/types.h"

namespace mrv::monitor {

struct MonitoredUser {
  std::string name;  // upper case
  std::string password;  // for starting the clients; never shown or logged
  int number = 0;
  std::uint16_t notify_mask = 0xEFFF;
  std::uint16_t alarm_mask = 0xFFFF;
  bool mini_monitor_closed = false;  // /Q in the user file
  bool in = false;  // the IN status
  bool reported = false;  // the windowed client has logged this user on in this run
  bool mini_monitor_on = false;
  bool mini_monitor_allowed = true;
  std::optional<std::uint16_t> quick_alarm;  // HourMinute, once the options were saved
  int lead_minutes = 0;  // the default alarm lead time

  // The alarms and the mini monitor.
  int pending_alarms = 0;  // kAppointmentAlarm, kQuickAlarm
  NextAlarm next_alarm;
  DosDate loaded_day{};
  int reload_countdown = 0;
  std::array<MiniRow, kMiniRows> rows;
  win::HWND mini_window;
};

inline constexpr int kAppointmentAlarm = 1;
inline constexpr int kQuickAlarm = 2;
inline constexpr int kReloadPasses = 40;

// The users, or the message that ends the start.
struct UsersOrFailure {
  std::vector<MonitoredUser> users;
  std::vector<std::string> warnings;  // names skipped, each shown
  std::string failure;  // empty: started
};

// The single user: "NAME" or "NAME:..."; override letters from /I, when given.
UsersOrFailure take_single_user(MonitorFiles& files, std::string_view text, std::optional<std::string_view> letters);

// The user file: tried as given, under the data directory, then with ".USR" added.
UsersOrFailure read_user_file(MonitorFiles& files, const std::string& name);

// The users' menu texts: "Users [name]..." for the pop-up of the system menu.
std::string users_menu_text(const MonitoredUser& first);

}  // namespace mrv::monitor
