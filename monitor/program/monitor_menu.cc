/*
 * Turns the window's system menu into the monitor's menu and keeps it in step with the current
 * user. build_client_items has to run first, as it stores the menu handle the other functions use;
 * build_user_items then appends the rest and selects the first user. Later changes are made in
 * place, the "Users" title and the status item by position, so adding or removing an item ahead of
 * them means changing kUsersPosition and kStatusPosition too.
 */
#include "monitor/program/monitor_menu.h"

#include "platform/win/win16.h"
#include "store/users/namestr_file.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::monitor {
namespace {

const char* text(MonitorState& monitor, int number) { return kit::LOAD_TEXT(monitor.shell, number); }

// Gives the three items consecutive commands, so the enum must keep On, Off and Setup together:
// 800 to 802 for notification, 900 to 902 for the pager.
win::HMENU on_off_setup(MonitorState& monitor, win::UINT first) {
  win::HMENU popup = win::CreatePopupMenu();
  win::AppendMenu(popup, win::MF_STRING, first, text(monitor, 1214));
  win::AppendMenu(popup, win::MF_STRING, first + 1, text(monitor, 1215));
  win::AppendMenu(popup, win::MF_STRING, first + 2, text(monitor, 1216));
  return popup;
}

}  // namespace

void build_client_items(MonitorState& monitor) {
  // FALSE asks for the window's own copy of the system menu, which may be changed.
  win::HMENU menu = monitor.system_menu = win::GetSystemMenu(monitor.window, win::FALSE);
  for (win::UINT command : {win::SC_SIZE, win::SC_MINIMIZE, win::SC_MAXIMIZE})
    win::RemoveMenu(menu, command, win::MF_BYCOMMAND);
  // Goes from the end because each removal moves the later items down one; going forward would
  // skip the item after a removed one. Separators are found by their ID of 0.
  for (int position = win::GetMenuItemCount(menu) - 1; position >= 0; --position)
    if (win::GetMenuItemID(menu, position) == 0) win::RemoveMenu(menu, static_cast<win::UINT>(position), win::MF_BYPOSITION);
  win::ModifyMenu(menu, win::SC_RESTORE, win::MF_BYCOMMAND | win::MF_STRING, win::SC_RESTORE, text(monitor, 1201));
  const std::uint16_t options = monitor.files.system_options;
  // A set bit means the accessory is off.
  auto grey_by = [&](std::uint16_t bit) { return (options & bit) ? win::MF_GRAYED : win::MF_ENABLED; };
  // Seven items are appended from here on. With the system's remaining four (Restore, Move, Close,
  // Switch To) at 0 to 3 they take 4 to 10, which puts the "Users" pop-up at 11.
  win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr);
  win::AppendMenu(menu, win::MF_STRING, kCmdRunDos, text(monitor, 1202));
  win::AppendMenu(menu, win::MF_STRING, kCmdRunWindows, text(monitor, 1203));
  win::AppendMenu(menu, win::MF_STRING | grey_by(kOptionPinkpadOff), kCmdPinkpad, text(monitor, 1204));
  win::AppendMenu(menu, win::MF_STRING | grey_by(kOptionNamboxOff), kCmdNambox, text(monitor, 1205));
  win::AppendMenu(menu, win::MF_STRING | grey_by(kOptionZapchatOff), kCmdZapchat, text(monitor, 1206));
  win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr);
}

void build_user_items(MonitorState& monitor) {
  win::HMENU menu = monitor.system_menu;
  // The command is 130 plus the user's index, so the third user has 132; the range up to
  // kCmdLastUser holds ten users.
  monitor.users_menu = win::CreatePopupMenu();
  for (std::size_t i = 0; i < monitor.users.size(); ++i)
    win::AppendMenu(monitor.users_menu, win::MF_STRING, kCmdFirstUser + static_cast<win::UINT>(i),
                    monitor.users[i].name.c_str());
  // Needs at least one user, as front() of an empty list is undefined.
  std::string title = users_menu_text(monitor.users.front());
  // For a pop-up, AppendMenu takes the menu's handle where a command would stand.
  win::AppendMenu(menu, win::MF_POPUP, static_cast<win::UINT>(static_cast<win::WORD>(monitor.users_menu)), title.c_str());
  monitor.notify_menu = on_off_setup(monitor, kCmdNotifyOn);
  monitor.pager_menu = on_off_setup(monitor, kCmdPagerOn);
  win::AppendMenu(menu, win::MF_POPUP, static_cast<win::UINT>(static_cast<win::WORD>(monitor.notify_menu)),
                  text(monitor, 1212));
  win::AppendMenu(menu, win::MF_POPUP, static_cast<win::UINT>(static_cast<win::WORD>(monitor.pager_menu)),
                  text(monitor, 1213));
  win::AppendMenu(menu, win::MF_STRING, kCmdMiniMonitor, text(monitor, 1207));
  // Four after "Users", so at 15. It only holds the place until show_status_item sets its command
  // and text.
  win::AppendMenu(menu, win::MF_STRING, kCmdSetIn, text(monitor, 1208));
  // Comes after the status item, so leaving it out shifts nothing that is reached by position.
  if (!monitor.windows_30) win::AppendMenu(menu, win::MF_STRING, kCmdHelp, text(monitor, 1210));
  win::AppendMenu(menu, win::MF_STRING, kCmdAbout, text(monitor, 1211));
  show_status_item(monitor);
  select_user(monitor, 0);
}

void show_status_item(MonitorState& monitor) {
  const bool in = monitor.users[monitor.current_user].in;
  // The item offers the opposite of the present state: a user who is in gets kCmdSetOut. The
  // command changes with the text, so a click needs no further look at the state.
  win::ModifyMenu(monitor.system_menu, kStatusPosition, win::MF_BYPOSITION | win::MF_STRING, in ? kCmdSetOut : kCmdSetIn,
                  text(monitor, in ? 1209 : 1208));
}

void select_user(MonitorState& monitor, std::size_t index) {
  if (index >= monitor.users.size()) return;
  // The old check is removed while current_user still names the old user. Choosing the same user
  // again just takes his check off and puts it back.
  win::CheckMenuItem(monitor.users_menu, kCmdFirstUser + static_cast<win::UINT>(monitor.current_user),
                     win::MF_BYCOMMAND | win::MF_UNCHECKED);
  monitor.current_user = index;
  win::CheckMenuItem(monitor.users_menu, kCmdFirstUser + static_cast<win::UINT>(index), win::MF_BYCOMMAND | win::MF_CHECKED);
  const MonitoredUser& user = monitor.users[index];
  std::string title = users_menu_text(user);
  win::ModifyMenu(monitor.system_menu, kUsersPosition, win::MF_BYPOSITION | win::MF_POPUP,
                  static_cast<win::UINT>(static_cast<win::WORD>(monitor.users_menu)), title.c_str());
  // The mini monitor's item shows the user's choice and is greyed when his settings forbid it.
  win::CheckMenuItem(monitor.system_menu, kCmdMiniMonitor,
                     win::MF_BYCOMMAND | (user.mini_monitor_on ? win::MF_CHECKED : win::MF_UNCHECKED));
  win::EnableMenuItem(monitor.system_menu, kCmdMiniMonitor,
                      win::MF_BYCOMMAND | (user.mini_monitor_allowed ? win::MF_ENABLED : win::MF_GRAYED));
  const win::UINT setups = index == 0 ? win::MF_ENABLED : win::MF_GRAYED;
  win::EnableMenuItem(monitor.notify_menu, kCmdNotifySetup, win::MF_BYCOMMAND | setups);
  win::EnableMenuItem(monitor.pager_menu, kCmdPagerSetup, win::MF_BYCOMMAND | setups);
  // Reads current_user, so it must follow the change above.
  show_status_item(monitor);
}

}  // namespace mrv::monitor
