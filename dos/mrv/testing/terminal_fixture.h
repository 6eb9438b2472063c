// The fixture of the client's end-to-end tests in a real terminal: a data directory on drive C made with
// mrvtool while the host starts (a failed command fails the test), the client started at the prompt on it, or
// under a host of its own whose pane shows the exit code the run ended with.
#pragma once

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/run_tool.h"
#include "tests/tmux_test.h"

namespace mrv::dos::mrv_client::testing {

class TerminalTest : public mrv::testing::TmuxTest {
 protected:
  // `folder`: the data directory's name on drive C; `host_options`: more switches for the session's vpchost.
  explicit TerminalTest(std::string folder = "data", std::string host_options = {})
      : TmuxTest(false, std::move(host_options)), folder_(std::move(folder)) {}

  std::filesystem::path data_dir() const { return session_->directory() / folder_; }
  // A file of the data directory, in upper case or, where only that is there, in lower case.
  std::filesystem::path data_file(const std::string& name) const {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool only_lower = !std::filesystem::exists(data_dir() / name) && std::filesystem::exists(data_dir() / lower);
    return data_dir() / (only_lower ? lower : name);
  }

  // `mrvtool COMMAND --data DIR ARGS`, with `line` typed on its standard input when given.
  ::testing::AssertionResult tool(const std::string& command, const std::string& args = "",
                                  const std::string& line = "") {
    const std::string typed = line.empty() ? "" : "printf '%s\\n' '" + line + "' | ";
    const int status = std::system((typed + MRVTOOL + " " + command + " --data " + data_dir().string() + " " + args +
                                    " >/dev/null").c_str());
    if (status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "mrvtool " << command << " " << args << " ended with code "
                                         << WEXITSTATUS(status);
  }
  // The demo data (more switches of mrvtool demo after them); what mrvtool says of them (their week and today).
  std::string demo(const std::string& switches = "") {
    return mrv::testing::run_tool(std::string(MRVTOOL) + " demo " + data_dir().string() + " " + switches, "").first;
  }

  // The client with the switches, typed at the prompt.
  void start(const std::string& options = "") {
    session_->keys("'mrv /DC:\\" + dos_folder() + " " + options + "' Enter");
  }
  // The client with the switches (raw bytes, as typed at a DOS prompt) under a host of its own in the pane.
  void start_alone(const std::string& switches, const std::string& host_options = "") {
    const std::filesystem::path script = session_->directory() / "run.sh";
    std::ofstream out(script, std::ios::binary);
    out << "#!/bin/sh\n"
        << MRV_VPC_PROGRAM_DIR << "/vpchost " << host_options << " --drive C=" << session_->directory().string()
        << " --drive T=" << MRV_VPC_PROGRAM_DIR << " --env 'PATH=T:\\' --run 'mrv /DC:\\" << dos_folder() << " "
        << switches << "'\n"
        << "echo \"run " << ++runs_ << " ended: CODE=$?\"\nsleep 600\n";
    out.close();
    session_->tmux("respawn-pane -k 'sh " + script.string() + "'");
  }
  // The code the latest run of its own ended with, once the pane shows it; -1 when it does not end.
  int exit_code() {
    const std::string marker = "run " + std::to_string(runs_) + " ended: CODE=";
    std::string screen;
    if (!mrv::testing::eventually([&] { return (screen = session_->screen()).find(marker) != std::string::npos; }))
      return -1;
    return std::atoi(screen.c_str() + screen.find(marker) + marker.size());
  }

 private:
  std::string dos_folder() const {
    std::string upper = folder_;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }

  std::string folder_;
  int runs_ = 0;
};

}  // namespace mrv::dos::mrv_client::testing
