/*
 * Brings an open DOS client window to the front, or builds a command line for one of two PIF
 * programs and launches it. The wait cursor goes up before the window search and is put back after
 * the launch. A window found by its title ends the work before a command line is built, whatever
 * the mode.
 */
#include "win/shell/commands/dos_client.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/services/program.h"
#include "platform/win/win16.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/helpers/window_helpers.h"

namespace mrv::shell {
namespace {

constexpr const char* kDosClientTitle = "Marovane-DOS";
constexpr const char* kTallypadMarker = "TP";  // the calculator's start marker after "/A"

// guest_rights counts only under guest access; otherwise 0 is sent whatever the field still holds.
// A slash, a marker byte, ten digits and the terminator make 13 bytes at most, so text holds a
// 32-bit value.
std::string rights_switch(const ClientState& state) {
  char text[16];
  unsigned rights = state.guest_access ? state.guest_rights : 0;
  std::snprintf(text, sizeof text, "/%c%u", state.guest_access ? '\x03' : '\x7F', rights);
  return text;
}

void raise(win::HWND hwnd) {
  win::SetActiveWindow(hwnd);
  win::ShowWindow(hwnd, win::SW_RESTORE);
}

}  // namespace

// Returning FALSE stops EnumWindows at the first match, and a window that does not match clears
// the result, so a search without a match ends with null. The whole title must match, but upper
// and lower case count as the same.
win::BOOL ENUMERATEPARENTWINDOWS(win::HWND hwnd, win::LPARAM result) {
  win::HWND* found = win::ParamPtr<win::HWND>(static_cast<win::DWORD>(result));
  char title[65] = {};
  win::GetWindowText(hwnd, title, sizeof title);
  if (strcasecmp(title, kDosClientTitle) == 0) {
    *found = hwnd;
    return win::FALSE;
  }
  *found = win::HWND{};
  return win::TRUE;
}

win::HWND FIND_DOS_CLIENT_WINDOW() {
  win::HWND found{};
  win::ParamRef<win::HWND> ref(&found);
  win::EnumWindows(win::WNDENUMPROC(ENUMERATEPARENTWINDOWS), ref);
  return found;
}

win::HCURSOR SHOW_WAIT_CURSOR(Shell& shell) {
  BEGIN_WAIT_CURSOR(shell);
  win::ShowCursor(win::TRUE);
  return shell.saved_cursor;
}

void RESTORE_CURSOR(win::HCURSOR previous) {
  if (!previous) return;
  win::ShowCursor(win::FALSE);
  win::SetCursor(previous);
}

void RUN_DOS_CLIENT(ClientShell& client, win::HWND window, int mode) {
  const ClientState& state = client.shell.session.client;
  std::string rights = rights_switch(state);
  win::HCURSOR previous = SHOW_WAIT_CURSOR(client.shell);
  bool windows_300 = client.windows_major == 3 && client.windows_minor == 0;
  // Windows 3.00 skips this search, so there a new program is started even when one is open.
  win::HWND running = windows_300 ? win::HWND{} : FIND_DOS_CLIENT_WINDOW();
  if (running && running != window) {
    raise(running);
  } else {
    std::string line;
    if (mode == kRunTallypad) {
      line = client.program_directory + "/Tallypad.pif /DD" + client.data_directory + " /H" +
             std::to_string(state.current_user) + " /u" + client.current_user_name + " /A" + kTallypadMarker;
    } else {
      line = client.dos_client_pif + " /D" + client.data_directory + " /1  " + "" + " /u" + client.current_user_name +
             " " + rights;
    }
    win::UINT result =
        client.exec ? client.exec(line, win::SW_SHOWMAXIMIZED) : win::WinExec(line.c_str(), win::SW_SHOWMAXIMIZED);
    // WinExec reports failure as a value below 32, which goes into the message as the error
    // number.
    if (result < 32) {
      char text[300];
      std::snprintf(text, sizeof text, LOAD_TEXT(client.shell, 238), client.dos_client_pif.c_str(),
                    static_cast<int>(result));
      win::MessageBox(client.shell.main_window, text, "Marovane", win::MB_ICONHAND);
    }
    if (!(win::GetWinFlags() & win::WF_ENHANCED))
      if (win::HWND started = FIND_DOS_CLIENT_WINDOW()) raise(started);
  }
  RESTORE_CURSOR(previous);
}

}  // namespace mrv::shell
