// mrvwin, the notification monitor: X11 windows when DISPLAY is set. Without an X display it runs headless: a
// PNG of the screen at every wait (in MRVWIN_SCREENS, else the current directory), then one line of standard
// input: an empty line lets one pass of the poll go by, "wait N" lets N seconds go by, "enter" presses Enter (OK in
// the alert), any other line is typed into the window with the focus and ended with Enter. Each screen's path is
// told on standard error with the title of the active window. The arguments are its
// command line (/DD data directory, /U name, ...). The network log-in name is the Unix account's unless
// MRVWIN_NETWORK_NAME=off; VINES only when MRVWIN_VINES=on. MRVWIN_PASSWORD_FD names an inherited descriptor
// that holds the password handed to the clients, for a starter that must not put it on the command line.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "monitor/program/monitor_state.h"
#include "monitor/program/start_up.h"
#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "platform/win/x11/x11_desktop.h"
#include "platform/common/inherited_password.h"
#include "win/kit/host/program_host.h"

namespace {

constexpr mrv::win::DWORD kOnePass = 17 * 937;
constexpr int kCloseAttempts = 8;

int run_headless(mrv::win::HeadlessDesktop& desk, std::function<int()> program, const std::string& screens) {
  using namespace mrv::win;
  desk.start(std::move(program));
  int shots = 0, closing = 0;
  while (desk.running()) {
    char name[32];
    std::snprintf(name, sizeof name, "/screen-%03d.png", ++shots);
    write_png(desk.screen(), screens + name);
    char title[80] = {};
    if (HWND active = GetActiveWindow()) GetWindowText(active, title, sizeof title);
    std::cerr << "screen: " << screens << name << " (" << title << ")" << std::endl;
    std::string line;
    if (closing == 0 && std::getline(std::cin, line)) {
      if (line.empty()) {
        desk.advance(kOnePass);
      } else if (line == "enter") {
        desk.key(VK_RETURN);
      } else if (line.rfind("wait ", 0) == 0) {
        desk.advance(static_cast<DWORD>(std::atol(line.c_str() + 5)) * 1000);
      } else {
        desk.type(line);
        desk.key(VK_RETURN);
      }
      continue;
    }
    if (++closing > kCloseAttempts) break;
    HWND active = GetActiveWindow();
    if (active && GetWindow(active, GW_OWNER)) {
      desk.key(VK_ESCAPE);
    } else if (HWND monitor = FindWindow(mrv::monitor::kMonitorClass, nullptr)) {
      desk.post(monitor, WM_CLOSE, 0, 0);
      desk.settle();
    } else {
      desk.key(VK_ESCAPE);
    }
  }
  return desk.exit_code();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mrv;
  const std::string line = kit::command_line(argc, argv);
  const win::SystemOptions options = kit::windowed_program_options("MRVWIN");
  monitor::MonitorSurroundings surroundings;
  if (kit::host_setting("MRVWIN_NETWORK_NAME") != "off") {
    std::string account = kit::unix_account();
    surroundings.network_name = [account] { return account; };
  }
  surroundings.inherited_password = [] { return password_from_descriptor("MRVWIN_PASSWORD_FD", 64); };
  if (win::x11_wanted()) {
    std::optional<win::X11Desktop> x11;
    try {
      x11.emplace(options);
    } catch (const std::runtime_error& e) {
      std::cerr << "mrvwin: " << e.what() << "; running headless\n";
    }
    if (x11) {
      win::HINSTANCE instance = monitor::add_mrvwin_module();
      return monitor::WinMain(instance, win::HINSTANCE{}, line, win::SW_SHOWMINNOACTIVE, surroundings);
    }
  }
  win::HeadlessDesktop desk(options);
  win::HINSTANCE instance = monitor::add_mrvwin_module();
  std::string screens = kit::host_setting("MRVWIN_SCREENS");
  if (screens.empty()) screens = ".";
  return run_headless(
      desk, [&] { return monitor::WinMain(instance, win::HINSTANCE{}, line, win::SW_SHOWMINNOACTIVE, surroundings); },
      screens);
}
