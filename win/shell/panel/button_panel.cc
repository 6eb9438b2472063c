/*
 * Runs the buttons with which the user picks an item kind, turns the new-items mode on and off and
 * starts other commands. MAINBUTTONDLG takes the panel's messages: a click goes to run_command,
 * which changes the kind here or posts a command to the main window. Activity reports arrive
 * through SET_NEW_ACTIVITY_INDICATORS, which sets the lit flags and the blinking that a timer tick
 * then draws. look_of chooses a picture from the session's item kind and PanelState at the moment
 * of drawing, so the state has to be changed before a button is redrawn.
 */
#include "win/shell/panel/button_panel.h"

#include <string>

#include "platform/win/win16.h"
#include "win/shell/picker/picker.h"
#include "store/base/guest_access.h"
#include "store/books/edit_buffer.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/system_activity.h"
#include "win/kit/buttons/bitmap_button.h"
#include "win/shell/commands/item_kinds.h"
#include "win/shell/helpers/pictures.h"
#include "win/shell/step_out/step_out.h"
#include "win/views/frame_commands.h"

namespace mrv::shell {
namespace {

// A bit laid over the item kind: 0x80 | kTasks is the task kind limited to new items. Strip it
// with plain before comparing kinds, or the comparison fails while the mode is on.
constexpr int kNewItemsOnly = 0x80;
constexpr int kHolidayLine = 140;
constexpr int kPictureButtons[] = {200, 201, 202, 2803, 2804, 2805, 2806, 2807, kNewItemsButton};

int plain(int kind) { return kind & ~kNewItemsOnly; }
bool new_items_mode(const ClientShell& client) { return client.shell.session.client.item_kind & kNewItemsOnly; }

bool picture_panel(win::HWND panel) { return win::GetDlgItem(panel, 200) != win::HWND{}; }
// Both conditions are needed: the text panel has no button 200, so it goes on taking commands in
// holiday mode.
bool ignoring(const ClientShell& client, win::HWND panel) {
  return picture_panel(panel) && client.shell.session.client.holiday_mode;
}

// The kind is held twice, in the session and in the shell. The two must stay equal, so a change
// goes through here or copies the value across as new_items does.
void set_item_kind(ClientShell& client, int kind) {
  client.shell.session.client.item_kind = kind;
  client.shell.item_kind = kind;
}

int kind_of_button(int id) {
  switch (id) {
    case 110: case 201: return kTasks;
    case 120: case 202: return kENotes;
    default: return kAppointments;
  }
}
int picture_of_kind(int kind) { return kind == kTasks ? 201 : kind == kENotes ? 202 : 200; }

void redraw(ClientShell& client, win::HWND window, int id) {
  if (window) client.peers.refresh_dlg_item(window, id);
}

// A name that is not in the map gives a null handle, which accessory takes as the sign to use the
// other picture.
win::HBITMAP bitmap(Shell& shell, const char* name) {
  auto it = shell.objects.bitmaps.find(name);
  return it == shell.objects.bitmaps.end() ? win::HBITMAP{} : it->second;
}

// The kind pictures and the list view's button pictures, once for the whole client.
void load_pictures(ClientShell& client) {
  if (client.panel.pictures_loaded) return;
  for (const char* name : {"ApptsBMP", "Appts1BMP", "TasksBMP", "Tasks1BMP", "ENotesBMP", "ENotes1BMP", "AddBMP",
                           "AddDisabledBMP", "DelBMP", "DelDisabledBMP", "DoneBMP", "DoneDisabledBMP", "GuestsBMP",
                           "GuestsDisabledBMP", "NoBMP", "NoDisabledBMP", "YesBMP", "YesDisabledBMP"})
    client.shell.objects.bitmaps[name] = win::LoadBitmap(client.shell.instance, name);
  client.panel.pictures_loaded = true;
}

// With no current user (a number below 1) the answer is "in", and no notify bits are looked up.
bool user_is_in(ClientShell& client) {
  int user = client.shell.session.client.current_user;
  return user < 1 || (GET_USER_NOTIFY_BITS(client.shell.session, user) & kUserIsIn);
}

// An accessory switched off shows the picture of the view its command opens instead.
win::HBITMAP accessory(Shell& shell, const char* name, const char* instead) {
  win::HBITMAP b = bitmap(shell, name);
  return b ? b : bitmap(shell, instead);
}

struct Look {
  win::HBITMAP picture;
  bool pressed = false;
};

Look look_of(ClientShell& client, int id) {
  Shell& shell = client.shell;
  const PanelState& p = client.panel;
  // With the new-only bit stripped, the kind's button stays pressed in the new-items mode,
  // together with the new-items button itself.
  const int kind = plain(shell.session.client.item_kind);
  switch (id) {
    case 200: return {bitmap(shell, p.appointments_new ? "Appts1BMP" : "ApptsBMP"), kind == kAppointments};
    case 201: return {bitmap(shell, p.tasks_new ? "Tasks1BMP" : "TasksBMP"), kind == kTasks};
    case 202: return {bitmap(shell, p.enotes_new ? "ENotes1BMP" : "ENotesBMP"), kind == kENotes};
    case 2803: return {accessory(shell, "NamboxBMP", "DailyBMP")};
    case 2804: return {accessory(shell, "PinkpadBMP", "WeeklyBMP")};
    case 2805:
      if (shell.session.client.guest_access) return {bitmap(shell, "MonthlyBMP")};
      return {accessory(shell, "ZapchatBMP", "MonthlyBMP")};
    case 2806: return {bitmap(shell, user_is_in(client) ? "InBMP" : "OutBMP")};
    case 2807: return {bitmap(shell, "UserBMP")};
    case kNewItemsButton: return {GET_NEW_ACTIVITY_BITMAP(shell), new_items_mode(client)};
    default: return {win::HBITMAP{}};
  }
}

void draw_button(ClientShell& client, const win::DRAWITEMSTRUCT& item) {
  Look look = look_of(client, static_cast<int>(item.CtlID));
  kit::PAINT_TOOL_BUTTON(item.hDC, item.rcItem, 2, look.pressed || (item.itemState & win::ODS_SELECTED), look.picture);
}

// The blink's next frame, drawn at once: one step of the picture for each tick.
void draw_blink_now(ClientShell& client, win::HWND panel) {
  win::HWND button = win::GetDlgItem(panel, kNewItemsButton);
  // The panel may be gone from view or its button hidden, as in holiday mode; then no frame is
  // drawn and the picture does not step on.
  if (!button || !win::IsWindowVisible(button)) return;
  win::DRAWITEMSTRUCT item;
  item.CtlType = win::ODT_BUTTON;
  item.CtlID = kNewItemsButton;
  item.itemAction = win::ODA_DRAWENTIRE;
  item.hwndItem = button;
  item.hDC = win::GetDC(button);
  win::GetClientRect(button, &item.rcItem);
  draw_button(client, item);
  win::ReleaseDC(button, item.hDC);
}

void show_in_out_text(ClientShell& client, win::HWND panel) {
  win::HWND button = win::GetDlgItem(panel, 220);
  if (button) win::SetWindowText(button, user_is_in(client) ? "Step Out" : "Check In");
}

void lay_out(win::HWND panel) {
  win::RECT r{};
  win::GetClientRect(panel, &r);
  // Whole-pixel division: a client width of 100 gives columns of 33 at 0, 33 and 66 and leaves one
  // pixel over at the right. Index 5 (button 2805) lands in column 2, row 1.
  const int w = r.right / 3, h = r.bottom / 3;
  for (int i = 0; i < 9; ++i) {
    win::HWND b = win::GetDlgItem(panel, kPictureButtons[i]);
    win::MoveWindow(b, (i % 3) * w, (i / 3) * h, w, h, true);
    win::ShowWindow(b, win::SW_SHOW);
  }
}

void show_kind(ClientShell& client, int kind) {
  switch (kind) {
    case kTasks: SHOW_TASK_LIST(client); break;
    case kENotes: SHOW_ENOTE_LIST(client); break;
    default:
      client.shell.session.day_list.stale = true;
      SHOW_CURRENT_KIND_LIST(client);
      break;
  }
}

void pick_kind(ClientShell& client, int kind) {
  Shell& shell = client.shell;
  if (shell.list_view) win::SendMessage(shell.list_view, MSG_LIST_DROP_SELECTION, 0, 0);
  // The new-only bit is carried over, so a click on Tasks in the new-items mode gives 0x80 |
  // kTasks and the mode goes on. The kind is set before SELECT_KIND_BUTTON because the buttons are
  // drawn from it.
  set_item_kind(client, (shell.session.client.item_kind & kNewItemsOnly) | kind);
  SELECT_KIND_BUTTON(client, kind, false);
  UPDATE_ITEM_COUNTS(client, shell.list_view);
  // Also recorded during the new-items mode, so leaving the mode returns to the kind picked last,
  // not necessarily the one it was entered from.
  client.panel.remembered_kind = kind;
  shell.session.day_list.new_items_form = false;
  show_kind(client, kind);
}

void new_items(ClientShell& client) {
  Shell& shell = client.shell;
  Session& session = shell.session;
  // A press stops the blinking whatever follows. The last report is left as it was, so the same
  // report coming again does not start the blinking anew.
  client.panel.blinking = 0;
  shell.new_activity_animating = false;
  if (!shell.new_activity && !new_items_mode(client)) {
    ENABLE_VIEW_MENU_ITEMS(client);
    return;
  }
  if (shell.list_view) win::SendMessage(shell.list_view, MSG_LIST_DROP_SELECTION, 0, 0);
  // Read before the toggle and without the new-only bit, since this is the value to go back to
  // later.
  const int kind = plain(session.client.item_kind);
  const bool entering = TOGGLE_NEW_ITEMS_MODE(session);
  shell.item_kind = session.client.item_kind;
  ENABLE_VIEW_MENU_ITEMS(client);
  if (entering) {
    if (session.client.current_user >= 1) CLEAR_ACTIVITY_FLAGS(session, session.client.current_user);
    client.panel.remembered_kind = kind;
    // The mode opens on appointments: entered from Tasks, the kind becomes 0x80 | kAppointments
    // while remembered_kind keeps kTasks.
    if (kind != kAppointments) set_item_kind(client, kNewItemsOnly | kAppointments);
  } else {
    // remembered_kind carries no new-only bit. The menu items are set again after this because
    // their state depends on the kind, and the waiting view switch is posted last.
    set_item_kind(client, client.panel.remembered_kind);
    UPDATE_ITEM_COUNTS(client, shell.list_view);
    ENABLE_VIEW_MENU_ITEMS(client);
    POST_PENDING_VIEW_SWITCH(client);
  }
  SELECT_KIND_BUTTON(client, 0, false);
  UPDATE_ITEM_COUNTS(client, shell.list_view);
  if (shell.list_view) win::SendMessage(shell.list_view, MSG_LIST_NEW_ITEMS, 0, 0);
}

void in_out(ClientShell& client, win::HWND panel) {
  if (guest_lacks_right(client.shell.session, kRightRsvp)) {
    SHOW_GUEST_DENIED(client.shell.session);
    return;
  }
  STEP_IN_OR_OUT(client, [&] { show_in_out_text(client, panel); });
}

void to_main_window(ClientShell& client, int command) {
  // Posted rather than sent, so the command runs from the message queue after the panel's own
  // handler has returned.
  win::PostMessage(client.shell.main_window, win::WM_COMMAND, command, 0);
}

void run_command(ClientShell& client, win::HWND panel, int id) {
  switch (id) {
    case 100: case 110: case 120: case 200: case 201: case 202: pick_kind(client, kind_of_button(id)); break;
    case 130: case kNewItemsButton: new_items(client); break;
    case 150: to_main_window(client, kCmdPrintReports); break;
    case 190: case 2803: to_main_window(client, kCmdNambox); break;
    case 180: case 2804: to_main_window(client, kCmdPinkpad); break;
    case 2805: to_main_window(client, kCmdZapchat); break;
    case 220: case 2806: in_out(client, panel); break;
    case 250: case 2807:
      // Reached in holiday mode from the text panel alone, as the picture panel drops its commands
      // then. Change User there means leaving the mode.
      if (client.shell.session.client.holiday_mode) to_main_window(client, kCmdLeaveHolidayMode);
      else PICK_USER_TO_VIEW(client);
      break;
    case 210: win::PostMessage(client.shell.main_window, kit::MSG_SHOW_HELP, 1, 918); break;
    default: break;
  }
}

void open(ClientShell& client, win::HWND panel) {
  client.button_panel = panel;
  load_pictures(client);
  if (!client.shell.session.client.holiday_mode) win::ShowWindow(win::GetDlgItem(panel, kHolidayLine), win::SW_HIDE);
  show_in_out_text(client, panel);
  win::SetTimer(panel, kPanelTimer, 125, nullptr);
  // A first tick is queued at once, so blinking need not wait out the first 125 ms.
  win::PostMessage(panel, win::WM_TIMER, kPanelTimer, 0);
  client.panel.marked_kind = kAppointments;
}

}  // namespace

win::HWND open_button_panel(ClientShell& client, bool text_buttons) {
  win::HWND panel = win::CreateDialog(client.shell.instance, text_buttons ? "MainButtonDlg" : "ControlCenter",
                                      client.shell.main_window, MAINBUTTONDLG);
  // CreateDialog has sent WM_INITDIALOG before it returns, so open has already stored the handle
  // that PLACE_BUTTON_PANEL reads. The resize then brings the WM_SIZE that lays out the grid.
  if (!text_buttons) PLACE_BUTTON_PANEL(client);
  return panel;
}

win::BOOL MAINBUTTONDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  ClientShell* client = client_of(hwnd);
  if (!client) return false;
  switch (message) {
    case win::WM_INITDIALOG:
      open(*client, hwnd);
      return true;
    case win::WM_SIZE:
    case MSG_PANEL_RELAYOUT:
      // lay_out also makes the nine buttons visible, so skipping it in holiday mode is what keeps
      // them from appearing.
      if (picture_panel(hwnd) && !ignoring(*client, hwnd)) lay_out(hwnd);
      return true;
    case win::WM_DRAWITEM:
      if (!ignoring(*client, hwnd)) draw_button(*client, *win::ParamPtr<const win::DRAWITEMSTRUCT>(static_cast<win::DWORD>(lParam)));
      return true;
    case win::WM_TIMER:
      if (picture_panel(hwnd) && !ignoring(*client, hwnd) && client->panel.blinking)
        draw_blink_now(*client, hwnd);
      return true;
    case win::WM_COMMAND:
      if (!ignoring(*client, hwnd)) run_command(*client, hwnd, static_cast<int>(wParam));
      return true;
    case win::WM_CLOSE:
      win::DestroyWindow(hwnd);
      client->button_panel = win::HWND{};
      return true;
    case win::WM_DESTROY:
      win::KillTimer(hwnd, kPanelTimer);
      return true;
    default:
      return false;
  }
}

void SELECT_KIND_BUTTON(ClientShell& client, int kind, bool no_recursion) {
  (void)no_recursion;
  win::HWND panel = client.button_panel;
  kind = plain(kind);
  if (kind == 0) {
    for (int id : {200, 201, 202, kNewItemsButton}) redraw(client, panel, id);
    return;
  }
  // The button marked before has to be redrawn too, or it would stay pressed on the screen. It is
  // compared before marked_kind takes the new value.
  if (client.panel.marked_kind != kind) redraw(client, panel, picture_of_kind(client.panel.marked_kind));
  redraw(client, panel, picture_of_kind(kind));
  client.panel.marked_kind = kind;
}

void ENABLE_VIEW_MENU_ITEMS(ClientShell& client) {
  if (!client.main_menu) return;
  win::UINT state = new_items_mode(client) ? win::MF_GRAYED : win::MF_ENABLED;
  for (int id : {kCmdDailyMode, kCmdListMode, kCmdWeeklyMode, kCmdMonthlyMode, kCmdGroupGraph, kCmdLookAhead}) win::EnableMenuItem(client.main_menu, static_cast<win::UINT>(id), state);
}

void POST_PENDING_VIEW_SWITCH(ClientShell& client) {
  int command = client.panel.pending_view == 2 ? kCmdDailyMode : client.panel.pending_view == 3 ? kCmdWeeklyMode
                : client.panel.pending_view == 4 ? kCmdMonthlyMode : 0;
  if (command) to_main_window(client, command);
  // Cleared after posting, so a later end of the new-items mode does not repeat the switch.
  client.panel.pending_view = 0;
}

void PLACE_BUTTON_PANEL(ClientShell& client) {
  win::HWND panel = client.button_panel;
  if (!panel) return;
  int width = 0, height = 0;
  if (client.navigator_window) {
    win::RECT nav{};
    win::GetWindowRect(client.navigator_window, &nav);
    win::POINT left_top{nav.left, nav.top};
    win::ScreenToClient(client.shell.main_window, &left_top);
    // Only the left edge needs converting to the main window's coordinates; the height is a
    // difference and is the same in both. Without a navigator the panel gets size 0 by 0.
    width = left_top.x;
    height = nav.bottom - nav.top;
  }
  win::MoveWindow(panel, 0, 0, width, height, true);
  win::ShowWindow(panel, win::SW_SHOW);
}

std::uint16_t SET_NEW_ACTIVITY_INDICATORS(ClientShell& client, std::uint16_t activity, std::uint16_t extra) {
  Shell& shell = client.shell;
  PanelState& p = client.panel;
  if (shell.session.client.guest_access) {
    // For a guest a report matters only while something blinks; it then goes on without its extra
    // bits.
    if (!p.blinking) return 0;
    // The last report is forgotten, so that even a report of nothing is taken and stops the blinking.
    p.last_activity = p.last_extra = 0xFFFF;
    extra = 0;
  }
  // Zero here means "unchanged", while the zero further down means "nothing new"; callers cannot
  // tell the two apart by the result.
  if (activity == p.last_activity && extra == p.last_extra) return 0;
  const std::uint16_t combined = activity | extra;
  p.last_activity = activity;
  p.last_extra = extra;
  win::HWND panel = client.button_panel;
  if (!combined) {
    p.appointments_new = p.tasks_new = p.enotes_new = false;
    p.blinking = 0;
    shell.new_activity = shell.new_activity_animating = false;
    for (int id : {200, 201, 202}) redraw(client, panel, id);
    return 0;
  }
  // lit is a reference, so writing it through the loop's copy changes the flag in PanelState.
  // After report 1, report 5 finds bit 1 already lit and redraws button 202 alone in this loop.
  struct Indicator {
    bool& lit;
    std::uint16_t bit;
    int button;
  };
  for (Indicator i : {Indicator{p.appointments_new, 1, 200}, Indicator{p.tasks_new, 2, 201},
                      Indicator{p.enotes_new, 4, 202}}) {
    const bool now = combined & i.bit;
    if (now != i.lit) {
      i.lit = now;
      redraw(client, panel, i.button);
    }
  }
  shell.new_activity = p.appointments_new || p.tasks_new || p.enotes_new;
  // Taken from activity without extra: activity 0 with extra 2 lights the task button and sets
  // new_activity, yet nothing blinks.
  p.blinking = activity & 7;
  shell.new_activity_animating = p.blinking != 0;
  if (p.blinking) shell.new_activity = true;
  SELECT_KIND_BUTTON(client, shell.session.client.item_kind, true);
  // Views that are not open have null handles, which redraw passes over.
  for (win::HWND w : {shell.daily_view, client.weekly_view, client.monthly_view, panel})
    redraw(client, w, kNewItemsButton);
  return combined;
}

}  // namespace mrv::shell
