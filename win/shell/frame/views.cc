/*
 * Opens, closes and switches the frame's list, daily, weekly and monthly views, and fills the host
 * records through which they call back into the client. switch_view closes the other views, clears
 * the mode and lets open_view build the new one. Each host is filled before its view is created,
 * and the weekly and monthly hosts take much of theirs from the daily one. Where the client module
 * has no dialog template for a view, a plain child window stands in and logs the private messages
 * it gets.
 */
#include "win/shell/frame/views.h"

#include <algorithm>
#include <string>

#include "platform/win/win16.h"
#include "store/books/day_queries.h"
#include "store/directory/name_walk.h"
#include "store/users/personal_settings.h"
#include "win/kit/dialogs/prompt_dialog.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/commands/item_kinds.h"
#include "win/shell/display/about_splash.h"
#include "win/shell/frame/daily_services.h"
#include "win/shell/frame/daily_tool_pictures.h"
#include "win/shell/helpers/bubble_help.h"
#include "win/shell/helpers/zapchat.h"
#include "win/shell/intl/date_text.h"
#include "win/shell/intl/time_text.h"
#include "win/shell/logon/log_on.h"
#include "win/shell/panel/button_panel.h"
#include "win/shell/start/init_data.h"
#include "store/base/text_format.h"
#include "store/books/edit_buffer.h"
#include "store/users/activity_queue.h"
#include "win/shell/display/window_placement.h"
#include "win/views/frame_commands.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/navigator/navigator.h"
#include "store/base/guest_access.h"
#include "win/shell/picker/picker.h"
#include "win/views/weekly/weekly_view.h"

namespace mrv::shell {
namespace {

constexpr const char* kStandInClass = "MrvViewStandIn";
constexpr int kNavigatorHeight = 150;  // without a navigator

win::LRESULT STANDINVIEWPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Messages from WM_USER up are the program's own, so only those are logged; they still go on to
  // DefWindowProc below.
  ClientShell* view_client = message >= win::WM_USER ? client_of(hwnd) : nullptr;
  if (view_client) {
    char title[64] = {};
    win::GetWindowText(hwnd, title, sizeof title);
    view_client->stand_ins.ask(std::string(title) + " message " + std::to_string(message) + " " +
                               std::to_string(wParam) + " " + std::to_string(lParam));
  }
  if (message == win::WM_PAINT) {  // the template's name, so a picture of the frame shows which view is where
    // BeginPaint and EndPaint mark the area as painted; without them Windows would keep sending
    // WM_PAINT.
    win::PAINTSTRUCT ps;
    win::HDC dc = win::BeginPaint(hwnd, &ps);
    char title[64] = {};
    int n = win::GetWindowText(hwnd, title, sizeof title);
    win::TextOut(dc, 4, 4, title, n);
    win::EndPaint(hwnd, &ps);
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

win::HWND create_stand_in(ClientShell& client, const char* template_name, int x, int y, int width, int height,
                          int show) {
  // Created without WS_VISIBLE, so the show argument alone decides whether the window appears and
  // whether it is activated.
  win::HWND w = win::CreateWindow(kStandInClass, template_name, win::WS_CHILD | win::WS_BORDER, x, y, width, height,
                                  client.shell.main_window, win::HMENU{}, client.shell.instance, 0);
  client.stand_ins.ask(std::string("create ") + template_name);
  win::ShowWindow(w, show);
  return w;
}

// Without a main window the rectangle is all zeros, so sizes worked out from it are zero too.
win::RECT frame_client_rect(ClientShell& client) {
  win::RECT r{};
  if (client.shell.main_window) win::GetClientRect(client.shell.main_window, &r);
  return r;
}

// The list view turns both groups on, the daily and weekly views only Copy, the monthly view
// neither.
void set_menu(ClientShell& client, bool kinds, bool copy) {
  win::UINT kinds_state = kinds ? win::MF_ENABLED : win::MF_GRAYED;
  for (win::UINT id : {32868u, 32878u, 32888u, 32938u}) win::EnableMenuItem(client.main_menu, id, kinds_state);
  win::EnableMenuItem(client.main_menu, kCmdCopyItem, copy ? win::MF_ENABLED : win::MF_GRAYED);
}

// Takes the handle by reference and clears it, so a second close does nothing and no caller is
// left with the handle of a destroyed window.
void destroy(win::HWND& w) {
  if (w) win::DestroyWindow(w);
  w = win::HWND{};
}

// A time view needs Windows 3.1; on 3.00 the user is told and gets the list view.
bool time_views_refused(ClientShell& client) {
  // Only 3.00 is refused: 3.10 has minor version 10 and passes. On true the list view is already
  // open, so the caller must return at once and not set a view mode of its own.
  if (client.windows_major != 3 || client.windows_minor != 0) return false;
  std::string text = LOAD_TEXT(client.shell, 598);
  win::MessageBox(client.shell.main_window, text.c_str(), LOAD_TEXT(client.shell, 1096),
                  win::MB_OK | win::MB_ICONEXCLAMATION);
  OPEN_LIST_VIEW(client);
  return true;
}

void open_time_view(ClientShell& client, int mode, const char* template_name, win::HWND& handle) {
  if (time_views_refused(client)) return;
  client.view_mode = mode;
  win::RECT r = frame_client_rect(client);
  handle = create_stand_in(client, template_name, 0, 0, r.right, r.bottom, win::SW_SHOWNA);
  client.active_view = handle;
  set_menu(client, false, mode != kViewMonthly);
  // Find stays grey as long as the monthly view is open; CLOSE_MONTHLY_VIEW enables it again.
  if (mode == kViewMonthly) win::EnableMenuItem(client.main_menu, kCmdFind, win::MF_GRAYED | win::MF_DISABLED);
}

}  // namespace

void register_view_stand_ins(win::HINSTANCE instance) {
  win::WNDCLASS wc;
  // The class may be registered only once for an instance; a second RegisterClass under the same
  // name would fail.
  if (win::GetClassInfo(instance, kStandInClass, &wc)) return;
  wc.hInstance = instance;
  wc.hbrBackground = win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH));
  wc.lpfnWndProc = STANDINVIEWPROC;
  wc.lpszClassName = kStandInClass;
  win::RegisterClass(&wc);
}

void open_navigator(ClientShell& client) {
  win::RECT r = frame_client_rect(client);
  views::NavigatorHost& host = client.navigator;
  // Has to come before the window is created, because the navigator works through this host from
  // its first message on.
  fill_navigator_host(client);
  client.navigator_window = views::open_month_navigator(host, client.shell.instance, client.shell.main_window, 0, 0);
  if (!client.navigator_window) return;
  win::RECT own{};
  win::GetWindowRect(client.navigator_window, &own);
  int width = own.right - own.left;
  // The width is known only once the window exists, so it is created at 0,0 and then moved to the
  // right edge: a frame 640 wide and a navigator 200 wide give x = 440. In a frame narrower than
  // the navigator x stays 0.
  win::SetWindowPos(client.navigator_window, win::HWND{}, std::max(0, int(r.right) - width), 0, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  UPDATE_ITEM_COUNTS(client, win::HWND{});  // its first refresh came before the client knew it
  client.stand_ins.ask("create CalendarDlg");
}

// May be called again at any time, as it only assigns; the daily and monthly views do so for their
// own use of the navigator. The callbacks hold references into the client, which therefore must
// not move or go away while the host is in use.
void fill_navigator_host(ClientShell& client) {
  views::NavigatorHost& host = client.navigator;
  Shell& shell = client.shell;
  host.session = &shell.session;
  host.today = &client.today;
  // Pointers to the handles and not copies, so the navigator sees views that open or close after
  // this call.
  host.daily_view = &shell.daily_view;
  host.list_view = &shell.list_view;
  host.item_editor = &shell.item_editor_window;
  // A copy of the setting: a change shows only after the host is filled again.
  host.day_of_year = shell.display.daily_day_of_year;
  host.text = [&shell](int n) { return std::string(LOAD_TEXT(shell, n)); };
  host.format_date = [&shell](const DosDate& d, int flags) { return FORMAT_INTL_DATE(shell, d, flags); };
  host.ask_date = [&shell](win::HWND, const std::string& initial) -> std::optional<std::string> {
    shell.prompt = kit::PromptRequest{};
    shell.prompt.kind = 54;
    shell.prompt.initial_text = initial;
    std::string answer = initial;
    // A cancelled prompt gives nullopt, which the navigator can tell from a text left as it was.
    if (!ACCEPT_STRING_DLG(shell, answer, 8)) return std::nullopt;
    return answer;
  };
  host.read_today = [&client] { GET_TODAY(client); };
  host.update_item_counts = [&client] { UPDATE_ITEM_COUNTS(client, win::HWND{}); };
  host.show_user_title = [&client] { SHOW_USER_TITLE(client); };
  host.paint_splash = [&shell](win::HWND nav) {
    win::RECT r{};
    win::GetWindowRect(nav, &r);
    // The splash starts where the navigator ends. Its right edge is turned from screen to frame
    // coordinates: 740 on the screen, with the frame's client area starting at 100, gives 640. Of
    // the corner only x is used, as the splash is drawn from the top.
    win::POINT corner{r.right, r.top};
    if (shell.main_window) win::ScreenToClient(shell.main_window, &corner);
    PAINT_SPLASH_BITMAP(shell, corner.x, 0, r.bottom - r.top);
  };
  host.load_titles = [&shell](int user, const DosDate& d) { LOAD_MONTH_DAY_TITLES(shell.session, user, d); };
  // The views keep this one host for all navigator grids, so the record has to be the client's own
  // and not a temporary.
  views::set_navigator_host(&host);
}

void OPEN_LIST_VIEW(ClientShell& client) {
  client.view_mode = kViewList;
  win::RECT r = frame_client_rect(client);
  open_navigator(client);
  // The text panel needs the user's text-button setting and is left out in holiday mode.
  bool text_panel = (client.shell.session.intl.display_flags & kTextButtons) && !client.shell.session.client.holiday_mode;
  open_button_panel(client, text_panel);
  Shell& shell = client.shell;
  int top = kNavigatorHeight;
  if (client.navigator_window) {
    win::RECT nav{};
    win::GetWindowRect(client.navigator_window, &nav);
    // The real height replaces the default, which holds only when no navigator could be opened.
    top = nav.bottom - nav.top;
  }
  if (win::FindResource(shell.instance, "RarErarDlg", win::RT_DIALOG)) {
    fill_list_host(client);
    shell.list_view = views::open_list_view(client.list_host, shell.instance, shell.main_window);
    client.stand_ins.ask("create RarErarDlg");
  } else {  // a client module without the view's resources keeps the stand-in
    // In a frame lower than the navigator the height is 0 and not negative. The window is created
    // hidden and shown below, after the menus are set.
    shell.list_view =
        create_stand_in(client, "RarErarDlg", 0, top, r.right, r.bottom > top ? r.bottom - top : 0, win::SW_HIDE);
  }
  set_menu(client, true, true);
  win::ShowWindow(shell.list_view, win::SW_SHOWNORMAL);
  // Sent and not posted, so the list has handled its start message before this function goes on
  // and makes it the active view.
  win::SendMessage(shell.list_view, MSG_LIST_INIT, 0, 0);
  client.active_view = shell.list_view;
}

// Settings such as heights, hours and fonts are copied as they are now, while the lambdas ask the
// client at each call. After a change of settings the host must be filled again before the view
// can see it.
void fill_daily_host(ClientShell& client) {
  views::DailyViewHost& host = client.daily_host;
  Shell& shell = client.shell;
  const DisplaySettings& d = shell.display;
  host.session = &shell.session;
  host.today = &client.today;
  host.current_hour = [&shell] { return int(shell.session.clock.now().time.hour); };
  host.text = [&shell](int n) { return std::string(LOAD_TEXT(shell, n)); };
  host.format_date = [&shell](const DosDate& date, int flags) { return FORMAT_INTL_DATE(shell, date, flags); };
  host.time_text = [&shell](HourMinute t) { return FORMAT_TIME_HM(shell, t); };
  host.user_name = [&shell](int user) { return GET_NUMBER_NAME(shell.session, user); };
  host.toolbar_height = d.daily_buttons;
  host.quarters_per_row = d.daily_time_period;
  host.entries = d.daily_entries;
  host.top_hour = d.top_hour_daily;
  host.cell_height = d.daily_cell_height;
  host.show_date = d.daily_show_date;
  host.background = d.background;
  host.description_font = {d.description_font.height, d.description_font.width, d.description_font.weight};
  host.time_date_font = {d.time_date_font.height, d.time_date_font.width, d.time_date_font.weight};
  host.notifier_running = [&client] { return notifier_is_live(client); };
  // The check is optional; calling an empty std::function would throw, so a missing one counts as
  // no marker.
  host.upgrade_marker = [&client] { return client.peers.check_upgrade_marker && client.peers.check_upgrade_marker(); };
  host.report_activity = [&client](std::uint16_t word, std::uint16_t extra, win::UINT message) {
    CHECK_INCOMING_ZAPCHAT(client.shell, word, message);
    SET_NEW_ACTIVITY_INDICATORS(client, word, extra);
  };
  host.new_activity_flag = [&shell] { return shell.new_activity; };
  host.stop_new_activity_blink = [&client] {
    client.panel.blinking = 0;
    client.shell.new_activity_animating = false;
  };
  host.return_to_pending_view = [&client] {
    // Answers whether the user is being taken elsewhere. With nothing pending, or with the daily
    // view itself pending, the wish is cleared and the view stays; otherwise the switch is posted
    // and the daily view can finish its current message before it is closed.
    const int view = client.panel.pending_view;
    if (view == 0 || view == kViewDaily) {
      client.panel.pending_view = 0;
      return false;
    }
    POST_PENDING_VIEW_SWITCH(client);
    return true;
  };
  fill_daily_services(client);
  // Set after fill_daily_services, so this assignment is the one that stands.
  client.daily_host.services.set_pending_view = [&client](int view) { client.panel.pending_view = view; };
  fill_daily_tool_pictures(client);
}

namespace {

// The list view's tool-button table: the bitmap buttons, then the text buttons, with their conditions.
void fill_tool_buttons(ClientShell& client) {
  // The table is kept on the client and built only once, however often the list host is filled.
  if (!client.tool_buttons.empty()) return;
  // Each text button repeats the second value of a bitmap button: 600 that of 700, 610 of 701, 680
  // of 702, 670 of 703 and 650 of 706. Button 705 has no text partner. A change to one of a pair
  // belongs in the other too, and the row of zeros stays last.
  client.tool_buttons = {{700, 0x204E, true}, {701, 0x008E, true}, {702, 0x002E, true}, {703, 0x0026, true},
                         {705, 0x00A4, true}, {706, 0x001E, true}, {600, 0x204E, true}, {610, 0x008E, true},
                         {680, 0x002E, true}, {670, 0x0026, true}, {650, 0x001E, true}, {0, 0, true}};
}

// The end of the new items outside a round, or of a round: the kind before it, today, the menus back.
void leave_new_items(ClientShell& client) {
  Shell& shell = client.shell;
  Session& session = shell.session;
  // The call is a toggle: without the test it would switch the mode on when it was already off.
  if (session.client.item_kind & kNewItemsBit) TOGGLE_NEW_ITEMS_MODE(session);
  // The remembered kind goes in after the toggle, and the shell's own copy is then set to match;
  // the menus and kind buttons below depend on the kind.
  session.client.item_kind = client.panel.remembered_kind;
  shell.item_kind = session.client.item_kind;
  session.day_list.new_items_form = false;
  SET_NEW_ACTIVITY_INDICATORS(client, 0, 0);
  ENABLE_VIEW_MENU_ITEMS(client);
  SELECT_KIND_BUTTON(client, 0, false);
  // The new-items walk can leave the navigator on another day, so it is sent back to today.
  if (client.navigator_window) win::SendMessage(client.navigator_window, views::MSG_SET_DATE, 0, views::PACK_DATE(client.today));
  // Last, because the switch to a view the user asked for meanwhile should find the normal kind in
  // place.
  POST_PENDING_VIEW_SWITCH(client);
}

// The next kind of the new-items walk that still has news: appointments, then tasks, then e-notes.
bool next_round_kind(ClientShell& client) {
  Session& session = client.shell.session;
  // Stays 0 when no user is logged on, so the round ends at once.
  int lists = 0;
  if (session.client.current_user >= 1) GET_PENDING_KINDS(session, session.client.current_user, lists);
  const int kind = session.client.item_kind;
  int next = 0;
  // Kinds without news are skipped: from appointments, lists = 6 leads to tasks, while lists = 4
  // goes straight to e-notes. From e-notes, or from a kind without the new-items bit, next stays
  // 0.
  if (kind == (kNewItemsBit | kAppointments)) next = (lists & 2) ? kTasks : (lists & 4) ? kENotes : 0;
  else if (kind == (kNewItemsBit | kTasks)) next = (lists & 4) ? kENotes : 0;
  // False leaves the kind untouched; the list then ends the round through leave_new_items.
  if (!next) return false;
  // The new-items bit stays on, or the next call would no longer recognise the round.
  session.client.item_kind = kNewItemsBit | next;
  client.shell.item_kind = session.client.item_kind;
  SELECT_KIND_BUTTON(client, next, false);
  return true;
}

}  // namespace

void fill_list_host(ClientShell& client) {
  views::ListViewHost& host = client.list_host;
  Shell& shell = client.shell;
  ClientShell* c = &client;
  fill_tool_buttons(client);
  // The list has no services of its own: it points into the daily host further down, so those must
  // be filled even if no daily view was ever opened.
  fill_daily_services(client);
  host.session = &shell.session;
  host.today = &client.today;
  host.text = [&shell](int n) { return std::string(LOAD_TEXT(shell, n)); };
  host.date_text = [&shell](const DosDate& d) { return FORMAT_DATE_TEXT(shell.session.intl, d); };
  host.time_text = [&shell](HourMinute t) { return FORMAT_TIME_HM(shell, t); };
  host.days_due = [&shell](const ItemRecord& item, std::string* out) { return FORMAT_DAYS_DUE(shell, item, out); };
  host.update_tool_buttons = [c] {
    // Read at the time of the call, so the buttons follow a change of kind or of guest rights
    // without filling the host again.
    const ClientState& st = c->shell.session.client;
    UPDATE_TOOL_BUTTONS(*c, st.item_kind, st.guest_access, st.guest_rights);
  };
  host.tool_button_state = [c](int id) { return GET_TOOL_BUTTON_STATE(*c, id); };
  host.update_item_counts = [c](win::HWND w) { UPDATE_ITEM_COUNTS(*c, w); };
  host.show_user_title = [c] { SHOW_USER_TITLE(*c); };
  host.text_buttons = [&shell] { return (shell.session.intl.display_flags & kTextButtons) != 0; };
  host.notifier_running = [c] { return notifier_is_live(*c); };
  host.upgrade_marker = [c] { return c->peers.check_upgrade_marker && c->peers.check_upgrade_marker(); };
  host.read_today = [c] { GET_TODAY(*c); };
  host.report_activity = [c](std::uint16_t word, std::uint16_t extra, win::UINT message) {
    CHECK_INCOMING_ZAPCHAT(c->shell, word, message);
    SET_NEW_ACTIVITY_INDICATORS(*c, word, extra);
  };
  host.leave_new_items = [c] { leave_new_items(*c); };
  host.next_round_kind = [c] { return next_round_kind(*c); };
  host.select_kind_buttons = [c] {
    SELECT_KIND_BUTTON(*c, 0, false);
    SELECT_KIND_BUTTON(*c, c->shell.session.client.item_kind, false);
  };
  host.check_look_ahead_menu = [c](int on) { CHECK_LOOK_AHEAD_MENU(*c, on); };
  host.look_ahead_checked = [c] {
    // The menu item's check mark is itself the record of the look-ahead state; without a menu it
    // counts as off.
    return c->main_menu && (win::GetMenuState(c->main_menu, kCmdLookAhead, win::MF_BYCOMMAND) & win::MF_CHECKED);
  };
  host.services = &client.daily_host.services;
  host.editor = &client.daily_host.editor;
  host.view_item_window = &client.view_item_window;
  host.list_view = &shell.list_view;
}

void OPEN_DAILY_VIEW(ClientShell& client) {
  if (time_views_refused(client)) return;
  win::HRSRC found = win::FindResource(client.shell.instance, "DailyViewDlgTemplate", win::RT_DIALOG);
  if (!found) {  // a client module without the view's resources keeps the stand-in
    open_time_view(client, kViewDaily, "DailyViewDlgTemplate", client.shell.daily_view);
    return;
  }
  client.view_mode = kViewDaily;
  fill_daily_host(client);
  fill_navigator_host(client);  // the grids of the view's navigator block
  client.shell.daily_view = views::open_daily_view(client.daily_host, client.shell.instance, client.shell.main_window);
  client.stand_ins.ask("create DailyViewDlgTemplate");
  client.active_view = client.shell.daily_view;
  set_menu(client, false, true);
}
namespace {

// What the weekly and monthly views take as the daily view has it: the services, switches, texts, tool
// pictures and activity signals the time views share.
template <class Host>
void share_daily_host(ClientShell& client, Host& host) {
  Shell& shell = client.shell;
  // Must come first: the texts, fonts, tool pictures and activity callbacks below are copied out
  // of the daily host, and copies of empty functions would fail only when the view calls them.
  fill_daily_host(client);
  const views::DailyViewHost& daily = client.daily_host;
  host.session = &shell.session;
  host.today = &client.today;
  host.text = daily.text;
  host.date_text = [&shell](const DosDate& date) { return FORMAT_DATE_TEXT(shell.session.intl, date); };
  host.time_text = daily.time_text;
  host.read_today = [&client] { GET_TODAY(client); };
  host.paint_tool_button = daily.paint_tool_button;
  host.new_activity_blink = daily.new_activity_blink;
  host.notifier_running = daily.notifier_running;
  host.upgrade_marker = daily.upgrade_marker;
  host.report_activity = daily.report_activity;
  host.quarters_per_row = shell.display.daily_time_period;
  host.background = shell.display.background;
  host.description_font = daily.description_font;
  host.time_date_font = daily.time_date_font;
  // Services and editor are pointers, so all the views work on the same ones in the daily host;
  // the functions above are copies.
  host.services = &client.daily_host.services;
  host.editor = &client.daily_host.editor;
}

}  // namespace

void fill_weekly_host(ClientShell& client) {
  views::WeeklyViewHost& host = client.weekly_host;
  const DisplaySettings& d = client.shell.display;
  // Fills the daily host as well, so the fields read from it below are current.
  share_daily_host(client, host);
  const views::DailyViewHost& daily = client.daily_host;
  host.item_editor = &client.shell.item_editor_window;
  host.user_name = daily.user_name;
  host.delete_movie = daily.delete_movie;
  host.toolbar_height = d.weekly_buttons;
  host.entries = d.weekly_entries;
  host.rolling = d.weekly_rolling;
  host.fyi = d.weekly_fyi;
  host.top_hour = d.top_hour_weekly;
  // The weekly view has no cell height of its own and uses the daily setting, while its top hour
  // and entries are separate.
  host.cell_height = d.daily_cell_height;
}

void OPEN_WEEKLY_VIEW(ClientShell& client) {
  if (time_views_refused(client)) return;
  if (!win::FindResource(client.shell.instance, "WeeklyDlg", win::RT_DIALOG)) {
    open_time_view(client, kViewWeekly, "WeeklyDlg", client.weekly_view);
    return;
  }
  client.view_mode = kViewWeekly;
  fill_weekly_host(client);
  client.weekly_view = views::open_weekly_view(client.weekly_host, client.shell.instance, client.shell.main_window);
  client.stand_ins.ask("create WeeklyDlg");
  client.active_view = client.weekly_view;
  set_menu(client, false, true);
}
void fill_monthly_host(ClientShell& client) {
  views::MonthlyViewHost& host = client.monthly_host;
  Shell& shell = client.shell;
  const DisplaySettings& d = shell.display;
  // Runs before the monthly view's own fields, which add to what the time views share.
  share_daily_host(client, host);
  ClientShell* c = &client;
  host.select_guests = [c](win::HWND) { SELECT_ITEM_GUESTS(*c); };
  host.select_members = [c](win::HWND) { SELECT_GROUP_MEMBERS(*c); };
  // Pointers, so a flag changed by the view reaches the picker directly.
  host.guest_picker_flags = &client.picker.guest_picker_flags;
  host.member_picker_flags = &client.picker.member_picker_flags;
  host.guest_denied = [&shell] { SHOW_GUEST_DENIED(shell.session); };
  host.main_window = shell.main_window;
  fill_navigator_host(client);
  // Borrowed from the navigator, so the navigator host has to be filled just before; otherwise
  // this would copy an empty function the first time.
  host.ask_date = client.navigator.ask_date;
  // The card file is not part of the client yet: a person's card says so.
  host.card_file = [c](win::HWND owner, std::uint32_t entry) {
    c->stand_ins.ask("RUN_NAMBOX_DLG " + std::to_string(entry));
    win::MessageBox(owner, LOAD_TEXT(c->shell, 239), "Mrvw3", win::MB_OK | win::MB_ICONINFORMATION);
  };
  host.bubble_help_on = [&shell](win::HWND view) {
    // The result tells the view whether help was switched on; with automatic bubble help off
    // nothing is enabled.
    if (!shell.auto_bubble) return false;
    ENABLE_BUBBLE_HELP(shell, view, view, "MonthlyDlgHelp");
    return true;
  };
  host.bubble_help_off = [&shell] { DISABLE_BUBBLE_HELP(shell); };
  host.button_level = [&shell](int id, int level) { SET_BUTTON_LEVEL(shell, id, level); };
  host.toolbar_height = d.monthly_buttons;
  host.top_hour = d.top_hour_monthly;
  host.nonwork_pattern = d.nonwork_pattern;
}

void OPEN_MONTHLY_VIEW(ClientShell& client) {
  if (time_views_refused(client)) return;
  if (!win::FindResource(client.shell.instance, "MonthlyDlg", win::RT_DIALOG)) {
    open_time_view(client, kViewMonthly, "MonthlyDlg", client.monthly_view);
    return;
  }
  client.view_mode = kViewMonthly;
  fill_monthly_host(client);
  client.monthly_view = views::open_monthly_view(client.monthly_host, client.shell.instance, client.shell.main_window);
  client.stand_ins.ask("create MonthlyDlg");
  client.active_view = client.monthly_view;
  set_menu(client, false, false);
  // set_menu does not touch Find, so it is greyed here separately.
  win::EnableMenuItem(client.main_menu, kCmdFind, win::MF_GRAYED | win::MF_DISABLED);
}

// The navigator and the button panel belong to the list view's layout and go with it; handles
// already empty are passed over.
void CLOSE_LIST_VIEW(ClientShell& client) {
  destroy(client.shell.list_view);
  destroy(client.navigator_window);
  destroy(client.button_panel);
}
void CLOSE_DAILY_VIEW(ClientShell& client) { destroy(client.shell.daily_view); }
void CLOSE_WEEKLY_VIEW(ClientShell& client) { destroy(client.weekly_view); }
void CLOSE_MONTHLY_VIEW(ClientShell& client) {
  // switch_view calls this for views that are not open too; the early return leaves Find alone
  // unless a monthly view is really being closed.
  if (!client.monthly_view) return;
  destroy(client.monthly_view);
  win::EnableMenuItem(client.main_menu, kCmdFind, win::MF_ENABLED);
}

void open_view(ClientShell& client, int view) {
  switch (view) {
    case kViewDaily: OPEN_DAILY_VIEW(client); return;
    case kViewWeekly: OPEN_WEEKLY_VIEW(client); return;
    case kViewMonthly: OPEN_MONTHLY_VIEW(client); return;
    // Every number that is not a time view opens the list, 0 included.
    default: OPEN_LIST_VIEW(client); return;
  }
}

void switch_view(ClientShell& client, int view) {
  // No switch takes place while bit 0x80 is set in the item kind.
  if (client.shell.item_kind & 0x80) return;
  if (client.view_mode == view) return;
  // The old view is closed before the new one is built, as they fill the same frame. The close
  // functions accept a view that is not open, so there is no need to know which one was.
  if (view != kViewList) CLOSE_LIST_VIEW(client);
  if (view != kViewDaily) CLOSE_DAILY_VIEW(client);
  if (view != kViewWeekly) CLOSE_WEEKLY_VIEW(client);
  if (view != kViewMonthly) CLOSE_MONTHLY_VIEW(client);
  // Cleared so that nothing refers to the destroyed view while the next one is being built. On
  // Windows 3.00 a switch from list to weekly closes the list here, is refused, and opens a new
  // list with the mode set to kViewList.
  client.view_mode = 0;
  client.active_view = win::HWND{};
  open_view(client, view);
}

}  // namespace mrv::shell
