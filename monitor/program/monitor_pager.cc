/*
 * Takes pages for the first user and gets them out. page() hands a text to the outside program or
 * queues it, and send_pages() sends the queue through the built-in pager while a "Sending Page"
 * box is shown. The sender reaches the screen, the clock and the message loop only through
 * callbacks, and its waits serve messages, so other monitor code can run in the middle of a send.
 * g_pager_box marks that a send is running, and page_cancelled carries Cancel from the box to the
 * waits.
 */
#include "monitor/program/monitor_pager.h"

#include "monitor/program/main_window.h"
#include "monitor/settings/notification_settings.h"
#include "platform/win/comm/comm.h"
#include "platform/win/win16.h"

namespace mrv::monitor {
namespace {

constexpr win::UINT kPagerTimer = 4;
constexpr int kStatusField = 100;

win::HWND g_pager_box;  // the one "Sending Page" box while a send runs

win::BOOL PAGERPROCDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  switch (message) {
    case win::WM_INITDIALOG:
      centre_on_screen(dlg);
      return win::TRUE;
    case win::WM_COMMAND:
      if (wParam == win::IDCANCEL) {
        // Only sets the flag; the box stays until send_pages takes it down.
        if (MonitorState* monitor = current_monitor()) monitor->page_cancelled = true;
        return win::TRUE;
      }
      break;
  }
  return win::FALSE;
}

// A negative port means there is none to watch. GetCommError also clears the port's error state;
// here just the count of waiting bytes is used.
bool port_has_input(int port) {
  if (port < 0) return false;
  win::COMSTAT stat{};
  win::GetCommError(port, &stat);
  return stat.cbInQue > 0;
}

// The monitor's messages served for up to ms milliseconds: the icon, the mini monitors and Cancel stay alive.
void serve_messages(MonitorState& monitor, int ms, int port) {
  const win::DWORD until = win::GetTickCount() + static_cast<win::DWORD>(ms);
  win::HWND owner = g_pager_box ? g_pager_box : monitor.window;
  // The timer's messages wake the loop, so its end conditions are tested even when nothing else
  // arrives. The period is held between 1 and 55 milliseconds: a wait of 20 uses 20, one of 1000
  // uses 55, one of 0 uses 1.
  win::SetTimer(owner, kPagerTimer, static_cast<win::UINT>(std::max(1, std::min(ms, 55))), nullptr);
  // Ends early on Cancel or when the port has input, so an answer is not kept waiting for the full
  // time.
  win::RunModalLoop(
      [&] { return monitor.page_cancelled || win::GetTickCount() >= until || port_has_input(port); },
      [&](win::MSG& msg) { return g_pager_box && win::IsDialogMessage(g_pager_box, &msg); });
  win::KillTimer(owner, kPagerTimer);
}

void hand_to_paging_program(MonitorState& monitor, const std::string& text) {
  // Keeps the system's critical-error boxes away during the call; the earlier mode is put back at
  // the end on every path.
  const win::UINT mode = win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
  win::HINSTANCE wapi = win::LoadLibrary("WAPI.DLL");  // the system's, never one in the data directory
  // In 16-bit Windows a value below 32 is an error code and not a handle, so there is nothing to
  // free either.
  if (static_cast<win::WORD>(wapi) >= 32) {
    char connection[64] = {};
    win::FARPROC logon = win::GetProcAddress(wapi, "WAPILogon");
    // A library without a logon entry still gets the page; a logon that answers anything but 0
    // skips both the send and the logoff.
    if (!logon || logon.as<win::WapiLogonProc>()(monitor.instance, monitor.window, "Marovane", connection, 0, 0, 0, 0) == 0) {
      if (win::FARPROC send = win::GetProcAddress(wapi, "WAPISimpleSend"))
        send.as<win::WapiSimpleSendProc>()(monitor.pager_name.c_str(), text.c_str());
      if (win::FARPROC logoff = win::GetProcAddress(wapi, "WAPILogoff")) logoff.as<win::WapiLogoffProc>()(connection, 0, 0);
    }
    win::FreeLibrary(wapi);
  }
  win::SetErrorMode(mode);
}

}  // namespace

void load_pager_settings(MonitorState& monitor) {
  if (monitor.users.empty()) return;
  std::optional<NotificationSettings> block = load_notification_settings(monitor.files, monitor.users.front().number);
  // Without a block the pager choices in the state stay as they were.
  if (!block) return;
  monitor.pager_on = block->pager_enabled != 0;
  monitor.pager_notify_mask = block->pager_notify_mask;
  monitor.pager_alarm_mask = block->pager_alarm_mask;
  monitor.pager_kind = block->pager_kind;
  // strnlen because an ID that fills its whole field may have no closing zero.
  monitor.pager_id = std::string(block->pager_id, strnlen(block->pager_id, sizeof block->pager_id));
  monitor.pager_name = std::string(block->pager_name, strnlen(block->pager_name, sizeof block->pager_name));
}

void page(MonitorState& monitor, const std::string& text) {
  if (!monitor.pager_on) return;
  if (monitor.pager_kind == kOutsidePager) {
    hand_to_paging_program(monitor, text);
    return;
  }
  monitor.page_queue.add(text, monitor.pager_id);
  // Below the limit the page just waits in the queue for the next send_pages.
  if (monitor.page_queue.size() > kSendAtOnce) send_pages(monitor);
}

void send_pages(MonitorState& monitor) {
  // Messages served during a send can lead back here; the open box turns that second call away.
  if (monitor.page_queue.empty() || g_pager_box) return;
  // Cleared for each send, or an earlier Cancel would stop this one too.
  monitor.page_cancelled = false;
  g_pager_box = win::CreateDialog(monitor.instance, "PAGERBOX", monitor.window, PAGERPROCDLG);
  if (g_pager_box) win::ShowWindow(g_pager_box, win::SW_SHOWNORMAL);
  PagerSurroundings s;
  s.status = [](const std::string& text) {
    if (g_pager_box) win::SetDlgItemText(g_pager_box, kStatusField, text.c_str());
  };
  s.cancelled = [&] { return monitor.page_cancelled; };
  s.wait = [&](int ms, int port) { serve_messages(monitor, ms, port); };
  // Milliseconds to timer ticks at 18.2 a second: 1000 gives 18. Widened to 64 bits first, as the
  // product could overflow 32.
  s.ticks = [] { return static_cast<std::int64_t>(win::GetTickCount()) * 182 / 10000; };
  s.error = [&](const std::string& text) {
    win::MessageBox(monitor.window, text.c_str(), "Mrvwin", win::MB_ICONHAND | win::MB_TASKMODAL);
  };
  send_page_queue(monitor.page_queue, monitor.pager, s);
  // The messages served meanwhile may have destroyed the box already.
  if (g_pager_box && win::IsWindow(g_pager_box)) win::DestroyWindow(g_pager_box);
  // Lets the next send begin.
  g_pager_box = win::HWND{};
}

}  // namespace mrv::monitor
