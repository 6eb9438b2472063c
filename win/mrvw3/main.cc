// mrvw3, the windowed client: X11 windows when DISPLAY is set. Without an X display it runs headless: a PNG of the screen at every wait (in
// MRVW3_SCREENS, else the current directory) and one line of standard input typed at a time. The arguments are
// its command line (/U name, /DD data directory, ...). The network log-in name is the Unix account's unless
// MRVW3_NETWORK_NAME=off; VINES only when MRVW3_VINES=on. MRVW3_PASSWORD_FD names an inherited descriptor that
// holds the start password, for a starter that must not put it on the command line.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/win/headless/line_driver.h"
#include "platform/win/win16.h"
#include "platform/win/x11/x11_desktop.h"
#include "platform/common/inherited_password.h"
#include "win/kit/host/program_host.h"
#include "win/shell/program/win_main.h"

int main(int argc, char** argv) {
  using namespace mrv;
  const std::string line = kit::command_line(argc, argv);
  const win::SystemOptions options = kit::windowed_program_options("MRVW3");
  shell::ClientSurroundings surroundings;
  if (kit::host_setting("MRVW3_NETWORK_NAME") != "off") {
    std::string account = kit::unix_account();
    surroundings.network.connection_number = [account] { return account.empty() ? 0 : 1; };
    surroundings.network.connection_name = [account](int) { return account; };
  }
  surroundings.inherited_password = [] { return password_from_descriptor("MRVW3_PASSWORD_FD", 15); };
  if (win::x11_wanted()) {
    std::optional<win::X11Desktop> x11;
    try {
      x11.emplace(options);
    } catch (const std::runtime_error& e) {
      std::cerr << "mrvw3: " << e.what() << "; running headless\n";
    }
    if (x11) {
      win::HINSTANCE instance = shell::add_mrvw3_module();
      const int result = shell::WinMain(instance, win::HINSTANCE{}, line, win::SW_SHOWNORMAL, surroundings);
      if (x11->display_lost()) {
        std::cerr << "mrvw3: the connection to the X display was lost; Marovane has closed your schedule\n";
        return 1;
      }
      return result;
    }
  }

  win::HeadlessDesktop desk(options);
  win::HINSTANCE instance = shell::add_mrvw3_module();
  std::string screens = kit::host_setting("MRVW3_SCREENS");
  if (screens.empty()) screens = ".";
  return win::run_with_input_lines(
      desk, [&] { return shell::WinMain(instance, win::HINSTANCE{}, line, win::SW_SHOWNORMAL, surroundings); },
      screens);
}
