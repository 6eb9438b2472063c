// vpcwindow: a DOS session's window on the desktop, as WinExec of a DOS program starts it. It runs the
// session's host in a terminal window of its own and stands for that window among the user's windows in the
// desktop registry (class "tty", the session's title), so that the windowed programs find it by its title.
// A request from another program to activate or restore it raises the terminal's window (xdotool); when the
// session ends the window leaves the registry, and that is how its starter learns of the end.
//
//   vpcwindow --title TITLE --terminal PROGRAM [--iconic] -- HOST ARGUMENTS...
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win/core/messages.h"
#include "platform/win/desktop/desktop_registry.h"
#include "platform/win/services/spawn.h"

namespace {

using mrv::win::ArrivedMessage;

int usage() {
  std::fprintf(stderr, "usage: vpcwindow --title TITLE --terminal PROGRAM [--iconic] -- HOST ARGUMENTS...\n");
  return 2;
}

bool raises(const ArrivedMessage& m) {
  return m.message == mrv::win::WM_ACTIVATE ||
         (m.message == mrv::win::WM_SYSCOMMAND && (m.wParam & 0xFFF0) == mrv::win::SC_RESTORE);
}

// The terminal's X window mapped, on top and focused.
void raise_terminal(int terminal_pid) {
  std::string pid = std::to_string(terminal_pid);
  mrv::win::SpawnOptions quiet;
  quiet.wait = true;
  quiet.quiet = true;
  // No name pattern: with one, xdotool takes windows matching the pid OR the name, every named window on the
  // display, and raises whichever it lists last.
  mrv::win::spawn_program("xdotool", {"search", "--pid", pid, "windowmap", "windowraise", "windowfocus"}, quiet);
}

int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

int main(int argc, char** argv) {
  std::string title, terminal;
  bool iconic = false;
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == "--title" && i + 1 < argc) title = argv[++i];
    else if (arg == "--terminal" && i + 1 < argc) terminal = argv[++i];
    else if (arg == "--iconic") iconic = true;
    else return usage();
  }
  if (terminal.empty() || i + 1 >= argc) return usage();
  std::vector<std::string> args = {"-T", title, "-n", title, "-geometry", "80x25"};
  if (iconic) args.push_back("-iconic");
  args.push_back("-e");
  for (++i; i < argc; ++i) args.push_back(argv[i]);

  std::unique_ptr<mrv::win::DesktopRegistry> registry;
  try {
    registry = std::make_unique<mrv::win::DesktopRegistry>(mrv::win::DesktopRegistry::default_folder());
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "vpcwindow: %s; the session's window is out of the other programs' reach\n", e.what());
  }
  mrv::win::SpawnOptions own;
  own.reap = false;  // its end is this program's to see
  mrv::win::Spawned started = mrv::win::spawn_program(terminal, args, own);
  if (started.error) {
    std::fprintf(stderr, "vpcwindow: %s: %s\n", terminal.c_str(), std::strerror(started.error));
    return 127;
  }
  mrv::win::HWND hwnd(static_cast<mrv::win::WORD>(registry ? registry->first_slot() : 0));
  if (registry) {
    mrv::win::OtherWindow window;
    window.hwnd = hwnd;
    window.class_name = "tty";
    window.title = title;
    window.pid = getpid();
    window.visible = true;
    window.minimized = iconic;
    registry->publish({window});
  }
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, started.pid, 0));
  for (;;) {
    pollfd fds[2] = {{pidfd, POLLIN, 0}, {registry ? registry->socket_fd() : -1, POLLIN, 0}};
    poll(fds, registry ? 2 : 1, pidfd < 0 ? 200 : -1);
    int status = 0;
    if (waitpid(started.pid, &status, WNOHANG) == started.pid) return exit_code(status);
    if (!registry) continue;
    for (const ArrivedMessage& m : registry->receive()) {
      if (m.hwnd == hwnd && raises(m)) raise_terminal(started.pid);
      if (m.sent) registry->reply(m, 0);
    }
  }
}
