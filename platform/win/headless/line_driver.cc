/*
 * Drives the desktop by turns: each pass of the loop finds the program waiting, saves the screen,
 * then feeds it one input line or, once the input has ended, one closing step. It stops when the
 * program has ended or the closing steps run out.
 */
#include "platform/win/headless/line_driver.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// Standard input without echo for the object's lifetime, when it is a terminal.
class NoEcho {
 public:
  NoEcho() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Only echo is switched off, so the terminal still hands over whole lines. The destructor
    // restores saved_ only if this call succeeded.
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
  }
  ~NoEcho() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

constexpr int kCloseAttempts = 8;

}  // namespace

int run_with_input_lines(HeadlessDesktop& desk, std::function<int()> program, const std::string& screen_directory) {
  NoEcho quiet;
  desk.start(std::move(program));
  int screens = 0;
  int closing = 0;
  while (desk.running()) {
    char name[32];
    std::snprintf(name, sizeof name, "/screen-%03d.png", ++screens);
    std::string path = screen_directory + name;
    write_png(desk.screen(), path);
    std::cerr << "screen: " << path << std::endl;
    std::string line;
    // After the first failed read closing stays above zero, so the input is never read again.
    if (closing == 0 && std::getline(std::cin, line)) {
      desk.type(line);
      desk.key(VK_RETURN);
      continue;
    }
    // Eight closing steps are allowed; a program still running after them is left at the ninth
    // pass.
    if (++closing > kCloseAttempts) break;
    HWND active = GetActiveWindow();
    if (active && GetWindow(active, GW_OWNER)) {
      desk.key(VK_ESCAPE);  // a dialog: cancel it
    } else if (active) {
      desk.post(active, WM_CLOSE, 0, 0);
      desk.settle();
    } else {
      desk.key(VK_ESCAPE);
    }
  }
  return desk.exit_code();
}

}  // namespace mrv::win
