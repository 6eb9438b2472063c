/*
 * Puts the terminal into raw mode and gives it back. The constructor saves the settings and copies
 * them with the descriptors into globals, because a signal handler has no object to ask; restore()
 * and the handler both undo from saved state. The globals hold one terminal at a time.
 */
#include "platform/dos/console/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mrv::vpc {
namespace {

// Automatic wrap is turned off so that a character in the bottom right corner does not scroll the
// screen.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[H\x1b[2J";
constexpr char kLeave[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";

// For the crash handler, which may only use what is safe in a signal handler.
int g_input_fd = -1;
int g_output_fd = -1;
termios g_saved{};
char g_switch_off[32] = "";
std::size_t g_switch_off_length = 0;

void restore_on_crash(int sig) {
  if (g_input_fd >= 0) {
    tcsetattr(g_input_fd, TCSAFLUSH, &g_saved);
    ssize_t ignored = ::write(g_output_fd, g_switch_off, g_switch_off_length);
    ignored = ::write(g_output_fd, kLeave, sizeof kLeave - 1);
    (void)ignored;
  }
  // With the default action back, the process still ends by the same signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

RawTerminal::RawTerminal(int input_fd, int output_fd) : input_fd_(input_fd), output_fd_(output_fd) {
  // Input that is not a terminal leaves active_ false, and restore() then does nothing.
  if (tcgetattr(input_fd_, &saved_) != 0) return;
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(input_fd_, TCSAFLUSH, &raw) != 0) return;
  active_ = true;
  g_input_fd = input_fd_;
  g_output_fd = output_fd_;
  g_saved = saved_;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, restore_on_crash);
  write_all(kEnter);
}

RawTerminal::~RawTerminal() { restore(); }

void RawTerminal::switch_on(std::string_view on, std::string_view off) {
  write_all(on);
  // The buffer holds 32 bytes; `off` must fit to be sent whole.
  g_switch_off_length = std::min(off.size(), sizeof g_switch_off);
  std::memcpy(g_switch_off, off.data(), g_switch_off_length);
}

void RawTerminal::restore() {
  if (!active_) return;
  write_all(std::string_view(g_switch_off, g_switch_off_length));
  g_switch_off_length = 0;
  write_all(kLeave);
  // Flushing drops unread keys, so they do not reach the shell.
  tcsetattr(input_fd_, TCSAFLUSH, &saved_);
  active_ = false;
  g_input_fd = -1;
}

std::pair<int, int> RawTerminal::size() const {
  winsize ws{};
  if (ioctl(output_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return {80, 25};
  return {ws.ws_col, ws.ws_row};
}

void RawTerminal::write_all(std::string_view bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(output_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace mrv::vpc
