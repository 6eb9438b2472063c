// End-to-end tests in a real terminal: vpchost in a tmux server of the test's own (80x25), drive C a fresh
// directory and T the programs' directory (on the path); the screen through capture-pane, keys through
// send-keys and vpcctl, every wait bounded. Tests skip when tmux is not installed.
#pragma once

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace mrv::testing {

using namespace std::chrono_literals;

// A shell command's standard output.
inline std::string run_command(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

// Polls until the predicate holds, at most `limit`.
template <typename Predicate>
bool eventually(Predicate p, std::chrono::milliseconds limit = 10000ms) {
  auto give_up = std::chrono::steady_clock::now() + limit;
  while (!p()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class TmuxSession {
 public:
  static bool tmux_installed() { return !run_command("command -v tmux").empty(); }

  explicit TmuxSession(const std::string& programs) : programs_(programs) {
    static int counter = 0;
    name_ = "tm" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    dir_ = std::filesystem::temp_directory_path() / name_;
    std::filesystem::create_directories(dir_);
    tmux_ = "tmux -L " + name_ + " -f /dev/null ";
    std::string host = programs_ + "/vpchost --session " + name_ + " --drive C=" + dir_.string() +
                       " --drive T=" + programs_ + " --env 'PATH=T:\\'";
    run_command(tmux_ + "new-session -d -x 80 -y 25 \"" + host + "\"");
  }
  ~TmuxSession() {
    run_command(tmux_ + "kill-server 2>/dev/null");
    std::filesystem::remove_all(dir_);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The pane as text, or with its colours as escape sequences.
  std::string screen(bool escapes = false) { return run_command(tmux_ + "capture-pane -p" + (escapes ? " -e" : "")); }
  bool screen_shows(const std::string& text) {
    return eventually([&] { return screen().find(text) != std::string::npos; });
  }
  void keys(const std::string& k) { run_command(tmux_ + "send-keys " + k); }
  std::string vpcctl(const std::string& args) {
    return run_command(programs_ + "/vpcctl " + name_ + " " + args + " 2>/dev/null");
  }
  std::string tmux(const std::string& args) { return run_command(tmux_ + args); }
  const std::filesystem::path& directory() const { return dir_; }

 private:
  std::string programs_;
  std::string name_;
  std::filesystem::path dir_;
  std::string tmux_;
};

}  // namespace mrv::testing
