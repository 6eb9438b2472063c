// End-to-end tests in a real terminal: vpchost in a tmux server of the test's own (80x25), drive C a fresh
// directory and T the programs' directory (on the path); the screen through capture-pane, keys through
// send-keys and vpcctl, every wait bounded; with extended keys, tmux passes the modified keys a program asks
// for (Ctrl+Shift+letter, Ctrl+digit). Tests skip when tmux is not installed.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/run_tool.h"

namespace mrv::testing {

using namespace std::chrono_literals;

// Polls until the predicate holds, at most `limit`.
template <typename Predicate>
bool eventually(Predicate p, std::chrono::milliseconds limit = 30000ms) {
  auto give_up = std::chrono::steady_clock::now() + limit;
  while (!p()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class TmuxSession {
 public:
  static bool tmux_installed() { return !shell("command -v tmux").empty(); }

  // `host_options`: more switches for vpchost (a printer port, say).
  explicit TmuxSession(const std::string& programs, bool extended_keys = false, const std::string& host_options = "")
      : programs_(programs) {
    static int counter = 0;
    name_ = "tm" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    dir_ = std::filesystem::temp_directory_path() / name_;
    std::filesystem::create_directories(dir_);
    tmux_ = "tmux -L " + name_ + " -f /dev/null ";
    std::string host = programs_ + "/vpchost --session " + name_ + " --drive C=" + dir_.string() +
                       " --drive T=" + programs_ + " --env 'PATH=T:\\'" + (host_options.empty() ? "" : " " + host_options);
    shell(tmux_ + "new-session -d -x 80 -y 25 \"" + host + "\"" +
          (extended_keys ? " \\; set -g extended-keys on" : ""));
  }
  ~TmuxSession() {
    shell(tmux_ + "kill-server");
    std::filesystem::remove_all(dir_);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The pane as text, or with its colours as escape sequences.
  std::string screen(bool escapes = false) { return shell(tmux_ + "capture-pane -p" + (escapes ? " -e" : "")); }
  bool screen_shows(const std::string& text) {
    return eventually([&] { return screen().find(text) != std::string::npos; });
  }
  void keys(const std::string& k) { shell(tmux_ + "send-keys " + k); }
  // Bytes as a terminal would send them (escape sequences of its own keyboard protocol).
  void bytes(const std::string& text) {
    std::string hex;
    for (unsigned char c : text) {
      char h[4];
      std::snprintf(h, sizeof h, " %02x", c);
      hex += h;
    }
    shell(tmux_ + "send-keys -H" + hex);
  }
  std::string vpcctl(const std::string& args) { return shell(programs_ + "/vpcctl " + name_ + " " + args); }
  std::string tmux(const std::string& args) { return shell(tmux_ + args); }
  const std::filesystem::path& directory() const { return dir_; }

 private:
  // A shell command's standard output (standard error dropped).
  static std::string shell(const std::string& command) { return run_tool(command, "").first; }

  std::string programs_;
  std::string name_;
  std::filesystem::path dir_;
  std::string tmux_;
};

}  // namespace mrv::testing
