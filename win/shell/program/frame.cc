#include "win/shell/program/frame.h"

#include "platform/win/win16.h"
#include "win/shell/commands/dos_client.h"
#include "win/shell/commands/quick_alarm.h"
#include "win/shell/logon/log_on.h"
#include "win/shell/start/init_data.h"

namespace mrv::shell {
namespace {

thread_local ClientShell* frame_client = nullptr;

void run_command(ClientShell& client, win::HWND hwnd, int id, win::LPARAM lParam) {
  switch (id) {
    case 1:
    case 13:
      if (id == 13)
        client.pending_user = client.shell.session.client.logon_user;
      else if (win::LOWORD(lParam) == 0)
        client.pending_user = win::HIWORD(lParam);
      CHANGE_USER(client);
      return;
    case 5:
      win::SendMessage(hwnd, win::WM_CLOSE, 0, 0);
      return;
    case 12:
      RUN_DOS_CLIENT(client, hwnd, kRunDosClient);
      return;
    case 22:
      RUN_DOS_CLIENT(client, hwnd, kRunTallypad);
      return;
    case 32928:
      QUICK_ALARM(client);
      return;
    default:
      client.stand_ins.ask("command " + std::to_string(id));
      return;
  }
}

}  // namespace

void set_frame_client(ClientShell* client) { frame_client = client; }

win::LRESULT WNDPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  ClientShell* client = frame_client;
  if (!client) return win::DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case win::WM_CREATE:
      client->shell.main_window = hwnd;
      client->main_menu = win::GetMenu(hwnd);
      SHOW_USER_TITLE(*client);
      GET_TODAY(*client);
      client->shell.session.client.selected_date = client->today;
      break;
    case win::WM_DESTROY:
      win::PostQuitMessage(0);
      return 0;
    case win::WM_COMMAND:
      run_command(*client, hwnd, wParam, lParam);
      return 0;
    case MSG_NEW_ACTIVITY:
      client->stand_ins.ask("new activity " + std::to_string(wParam));
      return 0;
    default:
      break;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

win::LRESULT BASECALENDARPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

win::LRESULT CALENDARPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void open_view(ClientShell& client, int view) {
  static const char* const kOpen[] = {"OPEN_LIST_VIEW", "OPEN_DAILY_VIEW", "OPEN_WEEKLY_VIEW", "OPEN_MONTHLY_VIEW"};
  client.stand_ins.ask(kOpen[(view >= 1 && view <= 4 ? view : 1) - 1]);
}

void close_views(ClientShell& client) {
  Shell& shell = client.shell;
  for (win::HWND* view : {&shell.list_view, &client.navigator_window, &client.button_panel, &shell.daily_view,
                          &client.weekly_view, &client.monthly_view}) {
    if (*view) win::DestroyWindow(*view);
    *view = win::HWND{};
  }
  client.stand_ins.ask("close views");
}

}  // namespace mrv::shell
