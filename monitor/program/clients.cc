/*
 * Finds, raises or starts the two clients and exchanges news with the windowed one. A start first
 * looks through the top-level windows; a match is raised, otherwise a command line is built and
 * run. For the windowed client the process id and the user are then kept in MonitorState, where
 * they decide whose messages client_reported accepts and which window gets the news. The accessory
 * selector has to be set before a start, since the line is built from it.
 */
#include "monitor/program/clients.h"

#include <strings.h>

#include <cstdio>

#include "monitor/program/main_window.h"
#include "monitor/program/monitor_menu.h"
#include "monitor/program/monitor_ui.h"
#include "monitor/program/start_up.h"
#include "monitor/readers/activity_readers.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/win16.h"
#include "store/users/activity_queue.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::monitor {
namespace {

constexpr const char* kWindowsClientClass = "Mrvw3";
constexpr const char* kWindowsClientTitles[] = {"Marovane \xAE  For Windows", "Marovane"};
constexpr const char* kDosBoxClass = "tty";
constexpr const char* kDosClientTitles[] = {"Marovane", "Marovane-DOS"};  // the monitor's and the PIF's
// Results below this are error codes, as with WinExec: 2 is told as a failure, 32 counts as
// started.
constexpr int kExecFailed = 32;

bool class_is(win::HWND hwnd, const char* name) {
  char text[32] = {};
  win::GetClassName(hwnd, text, sizeof text);
  return strcasecmp(text, name) == 0;
}

template <std::size_t N>
bool titled_one_of(win::HWND hwnd, const char* const (&titles)[N]) {
  // A longer title is cut to 64 characters, which still cannot equal one of the short titles
  // compared here.
  char title[65] = {};
  win::GetWindowText(hwnd, title, sizeof title);
  for (const char* t : titles)
    if (strcasecmp(title, t) == 0) return true;
  return false;
}

// The search's state: the window found, and the process it must belong to (0: any).
struct Search {
  win::HWND found;
  int pid = 0;
};

// EnumWindows returns only after the last callback, so the local search and its reference outlive
// every use. With no match the handle stays null.
win::HWND enumerate(win::WNDENUMPROC proc, int pid) {
  Search search{win::HWND{}, pid};
  win::ParamRef<Search> ref(&search);
  win::EnumWindows(proc, ref);
  return search.found;
}

void raise(win::HWND hwnd) {
  win::SetActiveWindow(hwnd);
  win::ShowWindow(hwnd, win::SW_RESTORE);
}

// The switch has no leading space and follows the user's name directly, as in "/uANNA BERG/E1".
std::string accessory_switch(int accessory) {
  switch (accessory) {
    case kPinkpadAccessory: return "/E9";
    case kNamboxAccessory: return "/E1";
    case kZapchatAccessory: return "/E10";
    default: return "";
  }
}

// Null both for no user and for an index past the end; callers then leave out the name and the
// password.
const MonitoredUser* user_of(const MonitorState& monitor, std::optional<std::size_t> user) {
  return user && *user < monitor.users.size() ? &monitor.users[*user] : nullptr;
}

win::ExecStarted exec(MonitorState& monitor, const std::string& line, const win::HandedSecret& secret) {
  if (monitor.surroundings && monitor.surroundings->exec) return monitor.surroundings->exec(line, win::SW_SHOWNORMAL, secret);
  return win::exec_program(line, win::SW_SHOWNORMAL, secret);
}

void tell_failure(MonitorState& monitor, const std::string& path, win::UINT code) {
  char message[400];
  std::snprintf(message, sizeof message, kit::LOAD_TEXT(monitor.shell, 1104), path.c_str(), static_cast<int>(code));
  monitor_error_box(monitor, message);
}

// Restoring in the destructor covers the early returns of the start functions as well.
struct WaitCursor {
  WaitCursor() : previous(win::SetCursor(win::LoadCursor(win::HINSTANCE{}, win::IDC_WAIT))) {}
  ~WaitCursor() { win::SetCursor(previous); }
  win::HCURSOR previous;
};

}  // namespace

// TRUE asks for the next window and FALSE ends the enumeration, so the first match wins. The
// process is compared last, and only when the search names one.
win::BOOL ENUMERATEPARENTWINDOWSWINDOWS(win::HWND hwnd, win::LPARAM found) {
  Search* search = win::ParamPtr<Search>(static_cast<win::DWORD>(found));
  if (!titled_one_of(hwnd, kWindowsClientTitles) || !class_is(hwnd, kWindowsClientClass)) return win::TRUE;
  if (search->pid && win::window_process(hwnd) != search->pid) return win::TRUE;
  search->found = hwnd;
  return win::FALSE;
}

win::BOOL ENUMERATEPARENTWINDOWS(win::HWND hwnd, win::LPARAM found) {
  Search* search = win::ParamPtr<Search>(static_cast<win::DWORD>(found));
  if (!titled_one_of(hwnd, kDosClientTitles) || !class_is(hwnd, kDosBoxClass)) return win::TRUE;
  search->found = hwnd;
  return win::FALSE;
}

// The client the monitor started comes first. If that process has no matching window, the second
// search takes a client of any process.
win::HWND find_windows_client(const MonitorState& monitor) {
  if (monitor.client_pid)
    if (win::HWND started = enumerate(win::WNDENUMPROC(ENUMERATEPARENTWINDOWSWINDOWS), monitor.client_pid))
      return started;
  return enumerate(win::WNDENUMPROC(ENUMERATEPARENTWINDOWSWINDOWS), 0);
}

win::HWND find_dos_client() { return enumerate(win::WNDENUMPROC(ENUMERATEPARENTWINDOWS), 0); }

std::string NOTIFIER_SWITCH(const MonitorState& monitor, std::optional<std::size_t> user) {
  const MonitoredUser* u = user_of(monitor, user);
  // The handle is cut to 16 bits, at most 65535, so "H", five digits and the terminator need 7 of
  // the 8 bytes. Handle 291 gives "H00291".
  char handle[8];
  std::snprintf(handle, sizeof handle, "H%05u", static_cast<unsigned>(static_cast<win::WORD>(monitor.window)));
  return std::string(" /") + '\x7F' + (u && u->reported ? "00001" : "00000") + handle;
}

std::string windows_client_line(const MonitorState& monitor, std::optional<std::size_t> user) {
  std::string line = monitor.windows_client + " /DD" + monitor.data_directory + " " + monitor.switches.pass_on;
  if (const MonitoredUser* u = user_of(monitor, user)) line += " /u" + u->name;
  return line + accessory_switch(monitor.accessory) + NOTIFIER_SWITCH(monitor, user);
}

std::string dos_client_line(const MonitorState& monitor, std::optional<std::size_t> user) {
  std::string line = monitor.dos_client_pif + " /D" + monitor.data_directory + " /1 " + monitor.switches.pass_on;
  if (const MonitoredUser* u = user_of(monitor, user)) line += " /u" + u->name;
  return line;
}

void start_windows_client(MonitorState& monitor, std::optional<std::size_t> user) {
  // Without the windowed program the DOS client is started instead, which also makes 'D' the
  // default client.
  if (!monitor.windows_client_exists) {
    start_dos_client(monitor, user);
    return;
  }
  monitor.default_client = 'W';
  monitor.alert_pending = false;
  WaitCursor wait;
  win::HWND client = find_windows_client(monitor);
  if (client) {
    raise(client);
  } else {
    const MonitoredUser* u = user_of(monitor, user);
    win::HandedSecret secret;
    if (u && !u->password.empty()) secret = {kClientPasswordVariable, u->password};
    win::ExecStarted started = exec(monitor, windows_client_line(monitor, user), secret);
    // Cleared here because the failure return below skips the clearing further down; a selector
    // left over would add its switch to the next start.
    monitor.accessory = kNoAccessory;
    if (started.result < kExecFailed) {
      tell_failure(monitor, monitor.windows_client, started.result);
      return;
    }
    monitor.client_started = true;
    monitor.client_pid = started.pid;
    monitor.client_user = user;
    // The new process may have no window yet, and the search may then return another running
    // client. The process check below keeps this user's news from it.
    client = find_windows_client(monitor);
  }
  monitor.accessory = kNoAccessory;
  const MonitoredUser* u = user_of(monitor, user);
  // Only the client the monitor started for this user hears of his news.
  if (!client || !u || !monitor.client_pid || win::window_process(client) != monitor.client_pid ||
      monitor.client_user != user)
    return;
  int lists = 0;
  const std::uint16_t flags =
      read_or(monitor.files, true, std::uint16_t{0}, [&] { return GET_PENDING_KINDS(monitor.session, u->number, lists); });
  win::PostMessage(client, MSG_NEW_ACTIVITY, flags, lists);
}

void start_dos_client(MonitorState& monitor, std::optional<std::size_t> user) {
  monitor.default_client = 'D';
  monitor.alert_pending = false;
  WaitCursor wait;
  // A running DOS client is raised as it is: neither the user nor the accessory reaches it, and
  // the selector is dropped.
  if (win::HWND running = find_dos_client()) {
    raise(running);
    monitor.accessory = kNoAccessory;
    return;
  }
  std::string line = dos_client_line(monitor, user);
  // The DOS session takes its command through its host's environment, never a command line.
  if (const MonitoredUser* u = user_of(monitor, user); u && !u->password.empty()) line += " /P" + u->password;
  // The accessory switch goes last, and there is no notifier switch: the DOS client does not learn
  // the monitor's window.
  line += accessory_switch(monitor.accessory);
  win::ExecStarted started = exec(monitor, line, {});
  monitor.accessory = kNoAccessory;
  if (started.result < kExecFailed) tell_failure(monitor, monitor.dos_client_pif, started.result);
}

void start_default_client(MonitorState& monitor, std::optional<std::size_t> user) {
  // Any value other than 'D' leads to the windowed client.
  if (monitor.default_client == 'D') start_dos_client(monitor, user);
  else start_windows_client(monitor, user);
}

void client_reported(MonitorState& monitor, int user_number) {
  if (!monitor.client_pid || win::message_sender() != monitor.client_pid) return;  // a start the monitor made
  // The client's end clears all three fields together, so later messages from that process are
  // ignored. The users' reported marks stay as they are.
  if (user_number == 0) {
    monitor.client_started = false;
    monitor.client_pid = 0;
    monitor.client_user.reset();
    return;
  }
  for (std::size_t i = 0; i < monitor.users.size(); ++i) {
    MonitoredUser& u = monitor.users[i];
    if (u.number != user_number) continue;
    u.reported = true;
    u.in = get_status_bit(monitor.files, u.number, kUserIsIn);
    // The menu has one status item, which belongs to the current user; another user's change is
    // only kept in his entry.
    if (i == monitor.current_user) show_status_item(monitor);
  }
}

void tell_client(MonitorState& monitor, std::uint16_t flags, int lists) {
  if (!monitor.client_pid) return;
  // Searches by process alone, without the fallback of find_windows_client, which could pick the
  // client of another user.
  win::HWND client = enumerate(win::WNDENUMPROC(ENUMERATEPARENTWINDOWSWINDOWS), monitor.client_pid);
  // A minimised client is passed over, except when windows_30 is set: then it is told as well.
  if (!client || (win::IsIconic(client) && !monitor.windows_30)) return;
  win::PostMessage(client, MSG_NEW_ACTIVITY, flags, lists);
}

}  // namespace mrv::monitor
