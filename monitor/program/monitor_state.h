// The one notification monitor of a desktop: where its data and programs are, what it was told on its command
// line and in its settings, the users it watches, and the state of its poll, its icon and its alert. The window
// and dialog procedures reach it through current_monitor(), as there is only ever one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monitor/pager/page_queue.h"
#include "monitor/pager/tap_sender.h"
#include "monitor/readers/monitor_files.h"
#include "monitor/users/monitored_users.h"
#include "platform/win/services/builtin_libraries.h"
#include "platform/win/services/program.h"
#include "platform/win/core/types.h"
#include "store/base/clock.h"
#include "win/accessories/zapchat/chat_window.h"
#include "win/kit/shell.h"

namespace mrv::monitor {

inline constexpr win::UINT kPollTimer = 2;
inline constexpr win::UINT kAboutTimer = 3;
inline constexpr int kTicksBetweenPasses = 16;
inline constexpr int kPassesBetweenUpgradeChecks = 5;
inline constexpr int kAlertClosePasses = 2;
inline constexpr long kDefaultPollInterval = 15000;

// What the program's surroundings give the monitor: its clock, the network's name for the person at the PC,
// the password from an inherited descriptor, the way to start programs, and a look at the monitor while it runs.
struct MonitorSurroundings {
  const Clock* clock = nullptr;  // none: the system clock
  std::function<std::string()> network_name;        // the network shell's log-in name; empty for none
  std::function<std::string()> inherited_password;  // read once, when /P gives none
  std::function<void(struct MonitorState&)> on_monitor;  // the state once it exists
  std::function<void(struct MonitorState&)> on_exit;     // the state after the end's steps
  // Starts a client: WinExec with the secret handed on (the layer's exec_program when empty).
  std::function<win::ExecStarted(const std::string& line, win::UINT show, const win::HandedSecret& secret)> exec;
  // Runs a program item's command, its words as they are, without a shell; 0 when it started.
  std::function<int(const std::vector<std::string>& words)> run_command;
};

// The switches of the command line.
struct MonitorSwitches {
  std::string data_directory;     // /DD
  std::string program_directory;  // /DE
  std::string local_directory;    // /DS
  bool no_sounds = false;         // /NS
  bool no_popups = false;         // /N0
  std::string user_file;          // /M
  std::string user;               // /U
  std::string password;           // /P; never shown or logged
  bool password_given = false;
  std::string pass_on;            // /Z
  std::string override_letters;   // /I
  bool override_given = false;
  bool mini_monitors_closed = false;  // /Q
};


// The intl settings of WIN.INI that the monitor shows dates and times with.
struct MonitorIntl {
  int date_order = 0;  // idate
  int time_24 = 0;     // iTime
  int leading_zero = 0;  // iTLzero
  std::string date_separator = "/", time_separator = ":";
  std::string morning = "AM", afternoon = "PM";  // s1159, s2359
};

// The alert as last raised, for a repeat after a snooze.
struct LastAlert {
  std::string line1, line2, user, sound;
};

enum class IconState { kNone, kNormal1, kNormal2, kAlert, kQuiet };

struct MonitorState {
  MonitorState(Session& s, win::HINSTANCE program, std::function<std::int64_t()> ticks)
      : session(s), shell(s, program), files(s, std::move(ticks)), instance(program) {}

  Session& session;
  kit::Shell shell;  // the monitor's texts, through the kit's text routines
  MonitorFiles files;  // files.notifications_on is the menu's On/Off
  win::HINSTANCE instance;
  win::HWND window;
  MonitorSwitches switches;

  std::string data_directory, program_directory, local_directory;
  std::string windows_client, dos_client_pif, help_file;
  bool sound_available = false;
  bool windows_30 = false;
  bool popups_allowed = true;
  bool pager_on = false;
  bool snoozing = false;
  int snooze_start = 0;        // minute of the day the snooze began
  bool last_alert_snoozed = false;
  bool alert_pending = false;
  bool alert_box_open = false;
  bool client_started = false;
  int client_pid = 0;  // of the windowed client the monitor started
  std::optional<std::size_t> client_user;  // whom it was started for
  int accessory = 0;  // the selector of the next client start
  int last_pass_minute = -1;  // the minute of the day of the last pass
  std::size_t next_other_user = 1;  // the other user the next minute checks
  int mini_title_minute = -1;  // the minute the first user's mini monitor shows
  std::uint16_t pager_notify_mask = 0, pager_alarm_mask = 0;  // the first user's, from his settings block
  int pager_kind = 1;  // 1 the built-in pager, 2 the outside paging program
  std::string pager_id, pager_name;
  PageQueue page_queue;
  bool page_cancelled = false;  // Cancel in the "Sending Page" box
  std::unique_ptr<accessories::ZapchatContext> chat;  // the chat the monitor answers
  bool poll_busy = false;
  bool polling = true;
  int snooze_minutes = 5;
  bool mini_monitor_on_top = false;
  bool notify_persistent = false;
  PagerLine pager;
  MonitorIntl intl;
  char default_client = 'W';
  bool windows_client_exists = false;
  long poll_interval = kDefaultPollInterval;
  int pass_countdown = kTicksBetweenPasses;
  int passes = 0;
  int close_countdown = 0;

  std::array<std::optional<win::RECT>, 10> mini_positions;  // of users 1 to 10, on the screen
  std::vector<MonitoredUser> users;
  std::size_t current_user = 0;  // the checked item of the "Users" pop-up

  std::array<win::HICON, 4> icons{};  // Notify1Icon .. Notify4Icon
  win::HBRUSH pale_yellow, dark_blue;
  win::HINSTANCE companion;  // mrvw3dll
  win::Proc<win::PlaySoundProc> play_sound;
  win::HMENU system_menu, users_menu, notify_menu, pager_menu;
  IconState icon = IconState::kNone;
  bool flash_phase = false;
  LastAlert last_alert;
  win::HWND alert_box;
  MonitorSurroundings* surroundings = nullptr;
};

MonitorState* current_monitor();
void set_current_monitor(MonitorState* monitor);

}  // namespace mrv::monitor
