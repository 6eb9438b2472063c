// The monitor's face: the system menu of its icon. Size, Minimize, Maximize and the separators go; Restore
// becomes "Run Marovane"; the clients and accessories follow (an accessory greyed when the installation has it
// off), then at 11 the "Users [name]..." pop-up, at 12 and 13 the notification and pager pop-ups, the mini
// monitor item, the IN/OUT status item at 15, Help (not on Windows 3.0) and About.
#pragma once

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

enum MonitorCommand : win::UINT {
  kCmdAbout = 100,
  kCmdRunDos = 101,
  kCmdOpenDos = 105,
  kCmdRunDosFor = 106,
  kCmdRunWindows = 107,
  kCmdRunWindowsFor = 108,
  kCmdOpenWindows = 109,
  kCmdMiniMonitor = 110,
  kCmdNambox = 111,
  kCmdPinkpad = 112,
  kCmdZapchat = 113,
  kCmdSetIn = 114,
  kCmdSetOut = 115,
  kCmdMiniRun = 116,
  kCmdFirstUser = 130,
  kCmdLastUser = 139,
  kCmdNotifyOn = 800,
  kCmdNotifyOff = 801,
  kCmdNotifySetup = 802,
  kCmdPagerOn = 900,
  kCmdPagerOff = 901,
  kCmdPagerSetup = 902,
  kCmdHelp = 2000,
};

inline constexpr int kUsersPosition = 11;
inline constexpr int kStatusPosition = 15;

// Steps of the start: the clients' part (after the system header), then the users' part.
void build_client_items(MonitorState& monitor);
void build_user_items(MonitorState& monitor);
// The status item at 15 by the current user's IN bit.
void show_status_item(MonitorState& monitor);
// Makes the user of that pop-up position current: his check, the pop-up's title, the mini monitor item, and the
// setups, which only the first user has.
void select_user(MonitorState& monitor, std::size_t index);

}  // namespace mrv::monitor
