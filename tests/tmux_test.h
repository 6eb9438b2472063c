// The fixture of the end-to-end tests in a real terminal: a TmuxSession of the test's own, opened in SetUp
// (the test skips when tmux is not installed), with what a derived fixture prepares for drive C done while the
// host starts, and the prompt waited for. The helpers read the pane as a person would: rows of it, a text
// gone, the prompt back with the program's screen cleared; and set the host's clock.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "tests/tmux_session.h"

namespace mrv::testing {

class TmuxTest : public ::testing::Test {
 protected:
  explicit TmuxTest(bool extended_keys = false, std::string host_options = {})
      : extended_keys_(extended_keys), host_options_(std::move(host_options)) {}

  void SetUp() override {
    if (!TmuxSession::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    session_.emplace(MRV_VPC_PROGRAM_DIR, extended_keys_, host_options_);
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_TRUE(session_->screen_shows("C:\\>"));
  }
  // Files for drive C, made while the host starts.
  virtual void prepare() {}

  // Rows from..to of the screen, one line each.
  std::string rows(int from, int to) {
    std::istringstream screen(session_->screen());
    std::string line, out;
    for (int row = 0; std::getline(screen, line); ++row)
      if (row >= from && row <= to) out += line + "\n";
    return out;
  }
  // Waits until the screen no longer shows the text.
  bool gone(const std::string& text) {
    return eventually([&] { return session_->screen().find(text) == std::string::npos; });
  }
  // Waits until the prompt shows on a screen the program cleared (its "Marovane" gone).
  bool back_at_prompt() {
    return eventually([&] {
      const std::string s = session_->screen();
      return s.find("C:\\>") != std::string::npos && s.find("Marovane") == std::string::npos;
    });
  }
  void set_clock(const std::string& date, const std::string& time) {
    session_->vpcctl("clock date " + date);
    session_->vpcctl("clock set " + time);
  }

  std::optional<TmuxSession> session_;

 private:
  bool extended_keys_;
  std::string host_options_;
};

}  // namespace mrv::testing
