// WinMain of the windowed client: the command line, the private ini file and the environment; the data and
// program directories; the libraries; the window classes and the main window; who the user is and his
// password; his work prepared; the first view; the one message loop. Every way out (the loop's end, an early
// end, a fatal store error) goes through the same exit steps, which also tell the notification monitor that
// the client has ended. The monitor is believed (no password asked, and message 1065 sent) only when its window
// handle names a live "MrvwinWclass" window, which the desktop shows only to the same Unix user.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win/core/types.h"
#include "store/base/clock.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr win::UINT kStartErrorMode = 0x8001;  // fail critical errors, no open-file error box

// What the program's surroundings give the client: its clock, the network shell, the password from an
// inherited descriptor, the ways to run programs, the other parts' routines, and a look at the client while
// it runs (for tests and the headless driver).
struct ClientSurroundings {
  const Clock* clock = nullptr;  // none: the system clock
  NetworkShell network;
  std::function<std::string()> inherited_password;  // read once, when /P gives none
  std::function<win::UINT(const std::string&, win::UINT)> exec;
  PeerRoutines peers;
  std::function<void(ClientShell&)> on_client;  // the client's state once it exists
  std::function<void(ClientShell&)> on_exit;    // the client's state after the exit steps
  bool record_stand_ins = false;                // keep the stand-ins' requests (for tests)
};

// The program module with the shell's and the program's resources.
win::HINSTANCE add_mrvw3_module();

int WinMain(win::HINSTANCE instance, win::HINSTANCE previous, std::string_view command_line, int show,
            ClientSurroundings& surroundings);

int POST_LOGON_SETUP(ClientShell& client);
void POST_START_COMMAND(ClientShell& client, int number);

}  // namespace mrv::shell
