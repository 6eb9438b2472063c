/*
 * Runs the client's main window: it turns window messages and menu commands into calls on the
 * views, dialogs and accessories. WNDPROC fetches the ClientShell stored as a window property when
 * the window was made, then passes commands to run_command, size changes to relayout and opening
 * menus to pop_up. The views are reached mostly by messages to the handles kept in ClientShell,
 * and a null handle means that view is closed. Commands that may change what is shown end with
 * refresh, which posts a redraw to the active view.
 */
#include "win/shell/frame/card_file.h"
#include "win/shell/program/frame.h"

#include <algorithm>
#include <string>

#include "platform/win/win16.h"
#include "store/base/guest_access.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/maintenance/user_maintenance.h"
#include "win/shell/editor/editor_support.h"
#include "win/views/graph/group_graph.h"
#include "store/users/namestr_file.h"
#include "store/users/system_header.h"
#include "store/users/user_options.h"
#include "win/accessories/print/print_job.h"
#include "win/accessories/print/print_screen.h"
#include "win/accessories/xferon/dialog/xferon_dialog.h"
#include "win/kit/dialogs/find_dialog.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/commands/dos_client.h"
#include "win/shell/commands/zapchat_call.h"
#include "win/shell/commands/item_kinds.h"
#include "win/shell/commands/quick_alarm.h"
#include "win/shell/defaults/personal_defaults.h"
#include "win/shell/defaults/working_hours.h"
#include "win/shell/display/about_splash.h"
#include "win/shell/display/window_placement.h"
#include "win/shell/frame/help.h"
#include "win/shell/frame/packed_date.h"
#include "win/shell/frame/reports.h"
#include "win/shell/frame/views.h"
#include "win/shell/helpers/bubble_help.h"
#include "win/shell/logon/log_on.h"
#include "win/shell/management/group_management.h"
#include "win/shell/management/system_management.h"
#include "win/shell/security/inter_user_security.h"
#include "win/shell/start/init_data.h"
#include "win/shell/frame/daily_services.h"
#include "win/views/find/find_text.h"
#include "win/views/frame_commands.h"
#include "win/views/view_commands.h"
#include "win/views/year_navigator/year_navigator.h"

namespace mrv::shell {
namespace {

constexpr win::UINT MSG_SHOW_HELP_STATUS = 1064;
constexpr win::UINT MSG_NAVIGATOR_TODAY = 1072;
constexpr win::UINT MSG_COPY_ITEM = 1073;
constexpr win::UINT MSG_REFRESH_ACTIVITY = 1076;
constexpr win::UINT MSG_DELETE_ITEM = 1037;
constexpr win::UINT MSG_ADD_ITEM = 1038;
constexpr win::UINT MSG_LOOK_AHEAD = 1055;
constexpr win::UINT MSG_SET_DATE = 1057;
constexpr win::UINT MSG_RELAYOUT = 1062;
// Used in two directions: relayout posts it to the open views with the new size, and to the frame
// itself, where WNDPROC answers it by saving the window placement.
constexpr win::UINT MSG_VIEW_RESIZE = 1083;
constexpr win::UINT MSG_RELOAD_USER = 1547;
// Zero-based positions of the popups in the menu bar, compared with the low word of
// WM_INITMENUPOPUP's lParam.
constexpr int kViewPopup = 2, kHelpPopup = 5;
constexpr int kFindDaysBack = 90, kFindDaysForward = 30;

std::uint16_t options_c(ClientShell& client) { return client.shell.session.directory.header.options_c; }

bool is_guest(ClientShell& client) { return client.shell.session.client.guest_access; }

// The commands the holiday mode leaves to the manager, with the one that ends it (the panel's Change User).
bool allowed_in_holiday_mode(int id) {
  // This is a list of what stays allowed, so a command added later is refused in holiday mode
  // until it is named here.
  switch (id) {
    case kCmdExit: case kCmdHelpIndex: case kCmdAbout: case kCmdRestoreUser: case kCmdHelpSearch:
    case kCmdAutoHelpBubbles: case kCmdAddItem: case kCmdDeleteItem: case kCmdLeaveHolidayMode:
      return true;
    default: return false;
  }
}

// The commands that change the owner's own settings, groups and lists: a guest may not.
bool owner_only(int id) {
  switch (id) {
    case kCmdImportExport: case kCmdWanGuestLists: case kCmdDefaults: case kCmdInterUserSecurity:
    case kCmdMasterPassword: case kCmdGuestPassword: case kCmdPeopleGroups: case kCmdResourceGroups:
    case kCmdResourcePools: case kCmdWorkingHours: case kCmdPeoplePools: case kCmdQuickAlarm:
      return true;
    default: return false;
  }
}

constexpr int kStartNambox = 1;   // /E1: the client ends after the card file
constexpr int kStartPinkpad = 9;  // /E9: the client ends after the phone message

// The redraw is posted, not sent, so it runs after the current command has returned to the message
// loop. Without an active view nothing happens.
void refresh(ClientShell& client) {
  if (client.active_view) win::PostMessage(client.active_view, MSG_REFRESH_VIEW, 0, 0);
}

void post_to(win::HWND w, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
  if (w) win::PostMessage(w, message, wParam, lParam);
}

// A command whose dialog is not part of the client yet: the system's own box, and the request recorded.
void not_built(ClientShell& client, int id) {
  client.stand_ins.ask("command " + std::to_string(id));
  win::MessageBox(client.shell.main_window, LOAD_TEXT(client.shell, 239), "Mrvw3", win::MB_OK | win::MB_ICONINFORMATION);
}

// Look Ahead and its keyboard twins share one guard: from the keyboard every second press is swallowed, from the
// menu it always runs.
void look_ahead_step(ClientShell& client, int id, win::LPARAM lParam) {
  // A zero high word of lParam marks a menu choice and clears the guard. From the keyboard, with
  // the guard at 0, the first press runs and sets it to 1, the second only resets it to 0, and the
  // third runs again. A menu run leaves it at 1 too, so the next key press after it is swallowed.
  if (win::HIWORD(lParam) == 0) client.look_ahead_guard = 0;
  if (client.look_ahead_guard == 0) {
    client.look_ahead_guard = 1;
    // Only kCmdLookAhead reaches the list view; Ctrl+V and Ctrl+N just move the guard on.
    if (id == kCmdLookAhead && client.shell.list_view) win::SendMessage(client.shell.list_view, MSG_LOOK_AHEAD, 0, 0);
  } else {
    client.look_ahead_guard = 0;
  }
}

void change_user(ClientShell& client, win::HWND hwnd, int id) {
  // Only Restore User names the user; a caller that means another user sets PendingUser itself.
  if (id == kCmdRestoreUser) client.pending_user = client.shell.session.client.logon_user;
  // A reference, so the test below sees the live state. Holiday mode is left before CHANGE_USER
  // runs, while user 1 is still the current user.
  const ClientState& state = client.shell.session.client;
  if (state.holiday_mode && client.shell.session.edit.day_mark_kind != 0 && state.current_user == 1)
    LEAVE_HOLIDAY_MODE(client);
  CHANGE_USER(client);
  if (client.button_panel) client.peers.refresh_dlg_item(client.button_panel, 2805);
  post_to(client.shell.list_view, MSG_REFRESH_ACTIVITY);
  for (win::HWND view : {client.shell.daily_view, client.weekly_view, client.monthly_view}) {
    if (!view) continue;
    // The reload is sent and so is finished before the posted refresh draws the view with the new
    // user's data.
    win::SendMessage(view, MSG_RELOAD_USER, 0, 0);
    win::PostMessage(view, MSG_REFRESH_VIEW, 0, 0);
    client.peers.refresh_dlg_item(view, 2806);
  }
  (void)hwnd;
}

// 57: a date picked on the yearly navigator becomes the views' date.
void yearly_navigator(ClientShell& client, win::HWND owner) {
  // A host that is already registered is used as it is; otherwise the client's own is filled and
  // passed.
  views::NavigatorHost* host = views::navigator_host();
  if (!host) {
    fill_navigator_host(client);
    host = &client.navigator;
  }
  DosDate& selected = client.shell.session.client.selected_date;
  DosDate date = selected;
  views::RUN_YEAR_NAVIGATOR(*host, client.shell.instance, owner, &date, nullptr);
  // An unchanged date ends here, so the views are not told to move to the day they already show.
  if (date == selected) return;
  // The window that shows the date sets SelectedDate from the message, so that it sees the change.
  win::HWND to = client.navigator_window ? client.navigator_window : client.active_view;
  // The navigator window comes before the active view as receiver. SelectedDate is written
  // directly only when neither exists, since then no window would do it.
  if (to) win::PostMessage(to, MSG_SET_DATE, 0, PACK_DATE(date));
  else selected = date;
}

void find(ClientShell& client) {
  Shell& shell = client.shell;
  const DosDate selected = shell.session.client.selected_date;
  // The range offered starts 90 days before the selected date and ends 30 days after it. The
  // search takes its two spans from find_from and find_to again, so an untouched range gives 90
  // and 30.
  shell.find_from = selected;
  SUBTRACT_DAYS(shell.find_from, kFindDaysBack);
  shell.find_to = selected;
  ADD_DAYS(shell.find_to, kFindDaysForward);
  std::string text;
  // A cancelled dialog and an empty text both skip the search, but the refresh at the end still
  // runs.
  if (GET_FIND_STRING(shell, text) && !text.empty()) {
    // This comes before the host is built because the host takes a pointer to the editor entry in
    // daily_host.
    fill_daily_services(client);  // the view-item window and the editor's entry a hit opens
    views::FindHost host;
    host.session = &shell.session;
    host.editor = &client.daily_host.editor;
    host.list_view = shell.list_view;
    host.daily_view = shell.daily_view;
    host.weekly_view = client.weekly_view;
    host.monthly_view = client.monthly_view;
    host.active_view = client.active_view;
    host.text = [&shell](int n) { return std::string(LOAD_TEXT(shell, n)); };
    views::FIND_TEXT_IN_ITEMS(host, text, selected, GET_DAY_NUMBER(selected) - GET_DAY_NUMBER(shell.find_from),
                              GET_DAY_NUMBER(shell.find_to) - GET_DAY_NUMBER(selected));
  }
  refresh(client);
}

void about(Shell& shell, win::HWND hwnd) {
  // The procedure instance may be freed only after DialogBox returns, because the modal dialog
  // calls through it until then.
  win::DLGPROC proc = win::MakeProcInstance(win::DLGPROC(ABOUTDLG), shell.instance);
  win::DialogBox(shell.instance, "AboutDlg", hwnd, proc);
  win::FreeProcInstance(proc);
}

// Posts one help request for each open view, with that view's own topic number. The frame receives
// them as MSG_SHOW_HELP after this command ends.
void help_for_views(ClientShell& client, win::HWND hwnd) {
  if (client.shell.daily_view) win::PostMessage(hwnd, kit::MSG_SHOW_HELP, 1, 919);
  if (client.weekly_view) win::PostMessage(hwnd, kit::MSG_SHOW_HELP, 1, 920);
  if (client.monthly_view) win::PostMessage(hwnd, kit::MSG_SHOW_HELP, 1, 921);
  if (client.shell.list_view) win::PostMessage(hwnd, kit::MSG_SHOW_HELP, 1, 918);
}

// The gates run in a fixed order: holiday mode, the management range, then the guest check, and
// only then the switch. A command refused by holiday mode returns 1; one refused to a guest
// returns 0.
win::LRESULT run_command(ClientShell& client, win::HWND hwnd, int id, win::LPARAM lParam) {
  Shell& shell = client.shell;
  if (shell.session.client.holiday_mode && !allowed_in_holiday_mode(id)) {
    win::MessageBeep(0);
    return 1;
  }
  // Commands from 0x2000 to 0x3FFF leave before the passwords are forgotten, so several management
  // commands in a row can share one password entry. Any other command that passes the holiday gate
  // forgets them.
  if (id >= 0x2000 && id < 0x4000) return SYSTEM_MANAGEMENT(client, id);
  FORGET_MANAGEMENT_PASSWORDS(client);  // the management password is asked again after this
  if (is_guest(client) && owner_only(id)) {
    // Import/Export is refused to a guest without the message; the other owner commands show it.
    if (id != kCmdImportExport) SHOW_GUEST_DENIED(shell.session);
    return 0;
  }
  // The high bit of the item kind blocks the group graph, the remote schedule, Find and the menu's
  // Look Ahead; these commands then end without a word.
  bool new_only = shell.item_kind & 0x80;
  switch (id) {
    case kCmdChangeUser:
    case kCmdRestoreUser: change_user(client, hwnd, id); break;
    case kCmdExit: win::SendMessage(hwnd, win::WM_CLOSE, 0, 0); break;
    case kCmdNotImplemented:
      win::MessageBox(hwnd, LOAD_TEXT(shell, 239), "Mrvw3", win::MB_OK | win::MB_ICONINFORMATION);
      break;
    case kCmdHelpIndex: win::PostMessage(hwnd, kit::MSG_SHOW_HELP, 0, 0); break;
    case kCmdAbout: about(shell, hwnd); break;
    case kCmdRunDosClient: RUN_DOS_CLIENT(client, hwnd, kRunDosClient); refresh(client); break;
    case kCmdViewHelp: help_for_views(client, hwnd); break;
    case kCmdHelpSearch: win::PostMessage(hwnd, kit::MSG_SHOW_HELP, 261, 0); break;
    case kCmdAutoHelpBubbles: TOGGLE_AUTO_BUBBLE_HELP(shell); break;
    case kCmdNambox:
      // With the accessory switched off, its command acts as Daily Mode instead. Pinkpad falls
      // back to Weekly Mode and Zapchat to Monthly Mode in the same way, and each is posted as a
      // fresh command that passes the gates again.
      if (options_c(client) & kOptionNamboxOff) {
        win::PostMessage(hwnd, win::WM_COMMAND, kCmdDailyMode, 0);
      } else {
        run_card_file(client, hwnd, 0);
        // A client started just for the card file closes once the dialog is done. The close is
        // posted so that this command can finish first.
        if (client.start_command == kStartNambox) win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
        refresh(client);
      }
      break;
    case kCmdPinkpad:
      if (options_c(client) & kOptionPinkpadOff) {
        win::PostMessage(hwnd, win::WM_COMMAND, kCmdWeeklyMode, 0);
      } else {
        // The host is filled on first use; its shell pointer tells whether that has been done.
        if (!client.pinkpad.shell) fill_pinkpad_host(client);
        accessories::RUN_PINKPAD_DLG(client.pinkpad, hwnd);
        if (client.start_command == kStartPinkpad) win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
        refresh(client);
      }
      break;
    case kCmdTallypad: RUN_DOS_CLIENT(client, hwnd, kRunTallypad); break;
    case kCmdZapchat:
      // A guest gets the monthly view here even when chat is switched on.
      if (is_guest(client)) win::PostMessage(hwnd, win::WM_COMMAND, kCmdMonthlyMode, 0);
      else if (options_c(client) & kOptionZapchatOff) win::PostMessage(hwnd, win::WM_COMMAND, kCmdMonthlyMode, 0);
      else run_client_chat(client, 1);
      break;
    case kCmdDefaults: RUN_PERSONAL_DEFAULTS_DLG(shell); refresh(client); break;
    case kCmdInterUserSecurity: RUN_INTER_USER_SECURITY_DLG(client); break;
    case kCmdMasterPassword:
      CHANGE_USER_PASSWORD(shell.session, shell.session.client.current_user, kPromptOwnPassword);
      break;
    case kCmdGuestPassword:
      CHANGE_USER_PASSWORD(shell.session, shell.session.client.current_user, kPromptOwnGuestPassword);
      break;
    case kCmdPeopleGroups: MANAGE_GROUPS(client, kManagePeopleGroups); break;
    case kCmdResourceGroups: MANAGE_GROUPS(client, kManageResourceGroups); break;
    case kCmdPeoplePools: MANAGE_GROUPS(client, kManagePeoplePools, true); break;
    case kCmdResourcePools: MANAGE_GROUPS(client, kManageResourcePools, true); break;
    case kCmdWanGuestLists: MANAGE_WAN_LISTS(client, kManageWanLists); break;
    case kCmdToday: post_to(client.navigator_window, MSG_NAVIGATOR_TODAY); break;
    case kCmdCopyItem: if (client.active_view) win::SendMessage(client.active_view, MSG_COPY_ITEM, 0, 0); break;
    case kCmdAddItem:
    case kCmdDeleteItem:
      // The list view has its own add and delete messages, while the other views take them as view
      // commands. All are posted, and closed views are skipped.
      post_to(shell.list_view, id == kCmdAddItem ? MSG_ADD_ITEM : MSG_DELETE_ITEM);
      for (win::HWND view : {shell.daily_view, client.weekly_view, client.monthly_view})
        post_to(view, win::WM_COMMAND, id == kCmdAddItem ? views::kViewCmdAdd : views::kViewCmdDelete);
      break;
    case kCmdDailyMode: switch_view(client, kViewDaily); break;
    case kCmdListMode: switch_view(client, kViewList); break;
    case kCmdWeeklyMode: switch_view(client, kViewWeekly); break;
    case kCmdMonthlyMode: switch_view(client, kViewMonthly); break;
    case kCmdWorkingHours: RUN_WORKING_HOURS_DLG(shell); refresh(client); break;
    case kCmdMonthlyPeople: post_to(client.monthly_view, win::WM_COMMAND, views::kViewCmdMonthlyPeople); break;
    case kCmdMonthlyResources: post_to(client.monthly_view, win::WM_COMMAND, views::kViewCmdMonthlyResources); break;
    case kCmdRemoteSchedule:
    case kCmdGroupGraph:
      if (new_only) break;
      RUN_GROUP_GRAPH(client, hwnd, id == kCmdGroupGraph ? views::kGraphMenu : views::kGraphRemoteSchedule);
      refresh(client);
      break;
    case kCmdPrintScreen:
      accessories::PRINT_SCREEN(shell, client.print_job);
      refresh(client);
      break;
    case kCmdPrintReports:
      print_reports(client, client.active_view ? client.active_view : hwnd);
      refresh(client);
      break;
    // The braces give the dialog's host a scope of its own, since a later case label may not jump
    // past its initialisation.
    case kCmdImportExport: {
      accessories::XferonDialogHost host{&shell, shell.list_view};
      accessories::RUN_XFERON_DLG(host, hwnd);
      refresh(client);
      break;
    }
    case kCmdSynchronize: accessories::SYNC_OUTRIDER(shell); break;
    case kCmdPrinterSetup:
      accessories::SETUP_PRINTER(shell, client.print_job, hwnd);
      refresh(client);
      break;
    case kCmdYearlyNavigator:
      yearly_navigator(client, hwnd);
      break;
    case kCmdFind:
      if (new_only || client.view_mode == kViewMonthly) break;
      find(client);
      break;
    case kCmdAppointments:
    case kCmdTasks:
    case kCmdENotes:
      // The panel's control is counted from 100 by the distance between command numbers:
      // kCmdAppointments gives 100. Renumbering these commands would therefore press other
      // controls.
      if (client.button_panel) win::SendMessage(client.button_panel, win::WM_COMMAND, 100 + (id - kCmdAppointments), 0);
      break;
    case kCmdNewActivity:
    case kCmdInOut: {
      // The button panel takes these when it exists, otherwise the active view does; both must
      // understand 2809 for new activity and 2806 for in/out.
      win::HWND to = client.button_panel ? client.button_panel : client.active_view;
      if (to) win::SendMessage(to, win::WM_COMMAND, id == kCmdNewActivity ? 2809 : 2806, 0);
      break;
    }
    case kCmdQuickAlarm: QUICK_ALARM(client); break;
    case kCmdLookAhead:
      if (!new_only) look_ahead_step(client, id, lParam);
      break;
    case kCmdCtrlV:
    // These two return at once and ignore the item kind's high bit, unlike the menu's Look Ahead.
    case kCmdCtrlN: look_ahead_step(client, id, lParam); return 0;
    default: not_built(client, id); break;
  }
  return 0;
}

// Handles WM_SIZE: enforces the smallest size, tells the views, rereads shared data after a
// restore, and fits the list view under what lies above it. The size types are those of WM_SIZE: 0
// restored, 1 minimized, 2 maximized.
void relayout(ClientShell& client, win::HWND hwnd, int size_type, int width, int height) {
  Shell& shell = client.shell;
  if (size_type == 0 && (width < 480 || height < 360)) {
    win::RECT outer{}, inner{};
    win::GetWindowRect(hwnd, &outer);
    win::GetClientRect(hwnd, &inner);
    // The limits are for the client area, so the borders, caption and menu are measured and added.
    // With a window 508 wide around a client area of 500 the extra is 8, and a requested client
    // width of 400 becomes a window of 480 + 8 = 488.
    int extra_w = (outer.right - outer.left) - inner.right, extra_h = (outer.bottom - outer.top) - inner.bottom;
    int w = std::max(width, 480) + extra_w, h = std::max(height, 360) + extra_h;
    win::MoveWindow(hwnd, outer.left, outer.top, w, h, false);
    // Leaving here keeps previous_size_type unchanged, so the WM_SIZE caused by the move still
    // sees that the window was minimized before.
    return;  // the move sends its own WM_SIZE
  }
  post_to(shell.list_view, MSG_REFRESH_ACTIVITY);
  if (client.button_panel) win::InvalidateRect(win::GetDlgItem(client.button_panel, 2809), nullptr, true);
  for (win::HWND view : {shell.daily_view, client.weekly_view, client.monthly_view})
    post_to(view, MSG_VIEW_RESIZE, size_type, win::MAKELONG(width, height));
  // Coming back from an icon, the header and the name list are read again, as other users may have
  // changed them meanwhile. The stale mark goes before the refresh that acts on it.
  if ((size_type == 0 || size_type == 2) && client.previous_size_type == 1) {
    LOAD_SYSTEM_HEADER(shell.session);
    shell.session.directory.name_list_stale = true;
    REFRESH_NAME_LIST(shell.session);
    client.peers.scan_gateway();
    if (shell.list_view && client.navigator_window) {
      // The navigator's date is sent, so it is set before the list view handles its posted
      // relayout.
      win::SendMessage(client.navigator_window, MSG_SET_DATE, 0, PACK_DATE(shell.session.client.selected_date));
      win::PostMessage(shell.list_view, MSG_RELAYOUT, 0, 0);
    }
  }
  // The navigator is opened by the first accepted size that finds a list view without one, so
  // opening a list view relies on a later WM_SIZE to complete it.
  if (shell.list_view && !client.navigator_window) {
    open_navigator(client);
    client.stand_ins.ask("SET_NAVIGATOR_DATE");
  }
  if (shell.list_view) {
    win::RECT r{};
    win::GetWindowRect(shell.list_view, &r);
    win::POINT top{r.left, r.top};
    win::ScreenToClient(hwnd, &top);
    // The list view keeps its top edge and takes the full width and the remaining height: with a
    // client height of 400 and its top at 60 it gets 340. The lower limit of 0 prevents a negative
    // height when the top lies below the client area.
    win::MoveWindow(shell.list_view, 0, top.y, width, std::max(0, height - top.y), true);
    post_to(client.button_panel, MSG_RELAYOUT);
  }
  // Stored only now because the restore test above needs the former value.
  client.previous_size_type = size_type;
  // Posted to the frame itself, so the placement is saved after the layout has finished.
  win::PostMessage(hwnd, MSG_VIEW_RESIZE, size_type, 0);
  if (CHECK_UPGRADE_MARKER(shell)) win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
}

// Only greys entries and never enables them again; it runs once, when the window is created. The
// commands themselves still check the same option bits, since keys and posted commands do not pass
// through the menu.
void grey_switched_off_accessories(ClientShell& client) {
  const std::uint16_t c = options_c(client);
  if (c & kOptionNamboxOff) win::EnableMenuItem(client.main_menu, kCmdNambox, win::MF_GRAYED);
  if (c & kOptionZapchatOff) win::EnableMenuItem(client.main_menu, kCmdZapchat, win::MF_GRAYED);
  if (c & kOptionPinkpadOff) win::EnableMenuItem(client.main_menu, kCmdPinkpad, win::MF_GRAYED);
}

// Sets the entries of a popup just before it opens, so they follow the present user, item kind and
// settings.
void pop_up(ClientShell& client, int index) {
  if (index == 0)
    win::EnableMenuItem(client.main_menu, kCmdRunDosClient, is_guest(client) ? win::MF_GRAYED : win::MF_ENABLED);
  if (index == kViewPopup) {
    Shell& shell = client.shell;
    // The mask drops the high bit before the kind is compared. Tasks take their check mark from
    // task_range, other kinds from an intl flag that means off, hence the negation.
    const bool on = (shell.session.client.item_kind & 0x7F) == kTasks
                        ? shell.session.day_list.task_range
                        : !(shell.session.intl.intl_flags & kIntlLookAheadOff);
    CHECK_LOOK_AHEAD_MENU(client, on ? 1 : 0);
  }
  // Help search is greyed under Windows 3.0 only.
  if (index == kHelpPopup && client.windows_major == 3 && client.windows_minor == 0)
    win::EnableMenuItem(client.main_menu, kCmdHelpSearch, win::MF_GRAYED);
}

// The item window of the list view closes first; the frame stays until it has.
bool item_window_closes_first(ClientShell& client) {
  // The handle may outlive its window, so it is tested with IsWindow as well. When true is
  // returned the close is only posted, and the frame goes on closing only at a later WM_CLOSE.
  win::HWND w = client.view_item_window;
  if (!w || !win::IsWindow(w) || !win::IsWindowVisible(w)) return false;
  win::PostMessage(w, win::WM_CLOSE, 0, 0);
  return true;
}

void reread_settings(ClientShell& client) {
  client.peers.read_intl_settings();
  client.peers.read_intl_date_settings();
  const int user = client.shell.session.client.current_user;
  // With no current user there are no options to read.
  if (user >= 1) {
    UserOptions options{};
    LOAD_USER_OPTIONS(client.shell.session, user, options);
  }
}

void close_if_upgraded(ClientShell& client, win::HWND hwnd) {
  if (CHECK_UPGRADE_MARKER(client.shell)) win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
}

}  // namespace

// Most cases break and go on to DefWindowProc, which does the default work such as destroying the
// window on WM_CLOSE. Commands, and the cases that return early, do not reach it.
win::LRESULT WNDPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // The creator passes the ClientShell as the window's creation parameter. It is stored at this
  // early message so that WM_CREATE and all that follow can find it.
  if (message == win::WM_NCCREATE) {
    const win::CREATESTRUCT& made = *win::ParamPtr<const win::CREATESTRUCT>(static_cast<win::DWORD>(lParam));
    ClientShell* made_for = win::ParamPtr<ClientShell>(static_cast<win::DWORD>(made.lpCreateParams));
    win::SetPropObject(hwnd, kClientProperty, made_for);
  }
  ClientShell* client = win::GetPropObject<ClientShell>(hwnd, kClientProperty);
  if (message == win::WM_NCDESTROY) win::RemovePropObject(hwnd, kClientProperty);
  // Messages that arrive before the property is set, such as WM_GETMINMAXINFO, get the default
  // handling.
  if (!client) return win::DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case win::WM_CREATE:
      client->shell.main_window = hwnd;
      client->main_menu = win::GetMenu(hwnd);
      grey_switched_off_accessories(*client);
      client->look_ahead_guard = 0;
      register_view_stand_ins(client->shell.instance);
      SHOW_USER_TITLE(*client);
      // Today is determined first, because the selected date starts as a copy of it.
      GET_TODAY(*client);
      client->shell.session.client.selected_date = client->today;
      break;
    case win::WM_DESTROY:
      SHOW_HELP(*client, hwnd, false, 2, 0);
      win::PostQuitMessage(0);
      return 0;
    case win::WM_SIZE:
      relayout(*client, hwnd, static_cast<int>(wParam), win::LOWORD(lParam), win::HIWORD(lParam));
      break;
    case win::WM_MOVE:
    case MSG_VIEW_RESIZE:
      SAVE_WINDOW_PLACEMENT(client->shell);
      close_if_upgraded(*client, hwnd);
      break;
    case win::WM_ACTIVATE:
      // The day may have changed while another program was active, so today is determined again on
      // each activation message.
      GET_TODAY(*client);
      break;
    case win::WM_SETFOCUS:
      // The frame does not keep the focus while a list view is open, so the keys go straight to
      // the list.
      if (client->shell.list_view) win::SetFocus(client->shell.list_view);
      break;
    case win::WM_KILLFOCUS:
      close_if_upgraded(*client, hwnd);
      break;
    case win::WM_KEYDOWN:
      // Escape ends help mode 2 and goes no further than the frame; in other modes it is passed to
      // the list view like any key.
      if (wParam == win::VK_ESCAPE && client->help_mode == 2)
        CLEAR_HELP_MODE(*client);
      else if (client->shell.list_view) win::SendMessage(client->shell.list_view, message, wParam, lParam);
      break;
    case win::WM_COMMAND:
      // The command's result goes back to the sender as it is, so 1 tells a caller using
      // SendMessage that holiday mode refused it.
      return run_command(*client, hwnd, static_cast<int>(wParam), lParam);
    case win::WM_INITMENUPOPUP:
      pop_up(*client, win::LOWORD(lParam));
      break;
    case win::WM_CLOSE:
      // Returning here skips DefWindowProc, which would otherwise destroy the frame while the item
      // window is still open.
      if (item_window_closes_first(*client)) return 1;
      LEAVE_HOLIDAY_MODE(*client);  // the manager's book and settings are not the user's
      break;
    case win::WM_WININICHANGE:
      reread_settings(*client);
      break;
    case kit::MSG_SHOW_HELP:
    case MSG_SHOW_HELP_STATUS:
      // A zero wParam becomes help command 3, which is what the Help Index command posts. The view
      // help posts 1 with a topic number, and both pass through unchanged.
      SHOW_HELP(*client, hwnd, message == MSG_SHOW_HELP_STATUS, wParam ? static_cast<win::UINT>(wParam) : 3,
                static_cast<win::DWORD>(lParam));
      break;
    case MSG_NEW_ACTIVITY:
      // The upgrade check comes first, so no view starts reading data when the client is about to
      // close.
      if (CHECK_UPGRADE_MARKER(client->shell)) {
        win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
        return 0;
      }
      // A guest's views are not told of new activity. For others it is sent to each open view in
      // turn, not posted.
      if (!is_guest(*client))
        for (win::HWND view : {client->shell.list_view, client->shell.daily_view, client->weekly_view,
                               client->monthly_view})
          if (view) win::SendMessage(view, MSG_NEW_ACTIVITY, wParam, lParam);
      break;
    default:
      break;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// Closes all four views and clears the mode and the active handle, so that refresh and the
// commands that test active_view do not post to a window that is gone.
void close_views(ClientShell& client) {
  CLOSE_LIST_VIEW(client);
  CLOSE_DAILY_VIEW(client);
  CLOSE_WEEKLY_VIEW(client);
  CLOSE_MONTHLY_VIEW(client);
  client.view_mode = 0;
  client.active_view = win::HWND{};
  client.stand_ins.ask("close views");
}

}  // namespace mrv::shell
