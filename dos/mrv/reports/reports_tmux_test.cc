// End to end: the client in a real terminal (tmux, 80x25) under vpchost with LPT1 on a file, on the demo made
// for Monday 10 March 2025 with the DOS clock on that morning. Anna (a LaserJet on LPT1) prints the day's
// Appts/Tasks - Summary and then the Monthly pages from the Reports menu, and leaves; the file holds exactly the
// bytes of the golden file made from the same day, and the data directory is still sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "dos/mrv/print/golden_bytes.h"
#include "dos/mrv/testing/terminal_fixture.h"

namespace {

using mrv::testing::eventually;

std::filesystem::path lpt1_file() {
  return std::filesystem::temp_directory_path() / ("reports-lpt1-" + std::to_string(::getpid()) + ".prn");
}

class ReportsTmuxTest : public mrv::dos::mrv_client::testing::TerminalTest {
 protected:
  ReportsTmuxTest() : TerminalTest("DATA", "--lpt 1=" + lpt1_file().string()) {}
  ~ReportsTmuxTest() override { std::filesystem::remove(lpt1_file()); }
  void prepare() override {
    std::filesystem::remove(lpt1_file());
    const auto [out, status] =
        mrv::testing::run_tool(std::string(MRVTOOL) + " demo " + data_dir().string() + " --today 2025-03-10", "");
    ASSERT_EQ(status, 0) << out;
  }
  std::string printed() {
    std::ifstream in(lpt1_file(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A report that asks its filter last: Enter there, then the printer's wait line goes once the job is done.
  bool print_at_filter() {
    if (!session_->screen_shows("Filter Text:")) return false;
    session_->keys("Enter");
    return gone("Filter Text:") && gone("Please Wait");
  }
};

TEST_F(ReportsTmuxTest, ADaysSummaryAndTheMonthGoToLpt1AsTheGoldenBytes) {
  set_clock("2025-03-10", "09:00:00");
  start("/U Anna Berg");
  ASSERT_TRUE(session_->screen_shows("USER: Anna Berg")) << session_->screen();
  ASSERT_TRUE(session_->screen_shows("UNCONFIRMED")) << "the review of the new entries at log-on";
  session_->keys("Escape");
  ASSERT_TRUE(gone("UNCONFIRMED")) << session_->screen();

  session_->keys("r");
  ASSERT_TRUE(session_->screen_shows("REPORTS MENU")) << session_->screen();
  session_->keys("s");
  ASSERT_TRUE(session_->screen_shows("Enter Start Date: 03/10/25")) << session_->screen();
  session_->keys("Enter");
  ASSERT_TRUE(session_->screen_shows("Enter End Date: 03/16/25")) << "six days on: " << session_->screen();
  session_->keys("'03/10/25' Enter");
  ASSERT_TRUE(print_at_filter()) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("REPORTS MENU"));

  session_->keys("m");
  ASSERT_TRUE(print_at_filter()) << session_->screen();
  session_->keys("Escape");
  ASSERT_TRUE(gone("REPORTS MENU")) << session_->screen();
  session_->keys("Escape");
  ASSERT_TRUE(session_->screen_shows("To Exit")) << session_->screen();
  session_->keys("Enter");
  ASSERT_TRUE(back_at_prompt()) << session_->screen();

  mrv::dos::print::testing::expect_golden(printed(), std::string(REPORT_GOLDEN) + "/demo_day_summary_month.prn");
  EXPECT_TRUE(tool("check"));
}

}  // namespace
