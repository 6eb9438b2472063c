// End to end, as cron starts a night job: `./marovane run --data DIR mrv /X n` with an empty environment (no
// home, no terminal, nothing on standard input) on an office that mrvtool made, a year and more of range
// behind it. The rebuild needs no proof; the purge by months is refused without the manager's password, with
// exit code 1 and its one line on standard error, and runs with it on the descriptor MRV_PASSWORD_FD names:
// each user logged as purged in LOGFILE.000, the range at the cut-off, a later entry on its date, the data
// sound; the rebuild on a demo office as well. The script builds its tree before it runs, so the test runs
// only in the tree it builds.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/run_tool.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string iso(year_month_day d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return text;
}

class BatchCronTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fs::weakly_canonical(MRV_BUILD_DIR) != fs::weakly_canonical(fs::path(MRV_SOURCE_DIR) / "build"))
      GTEST_SKIP() << "./marovane runs the tree it builds (build/), not " << MRV_BUILD_DIR;
    dir_ = fs::temp_directory_path() / ("mrvcron" + std::to_string(getpid()));
    fs::create_directories(dir_ / "xdg");
    data_ = dir_ / "office";
    const year_month_day today{floor<days>(system_clock::now())};
    const year_month start = year_month{today.year(), today.month()} - months{14};
    cut_off_ = (year_month{today.year(), today.month()} - months{12}) / 1;
    char range[16];
    std::snprintf(range, sizeof range, "%04d-%02u", static_cast<int>(start.year()), static_cast<unsigned>(start.month()));
    ASSERT_EQ(tool("init", "--data " + data_.string() + " --range-start " + range), 0);
    ASSERT_EQ(tool("adduser", "--data " + data_.string() + " 'Anna Berg'"), 0);
    ASSERT_EQ(tool("adduser", "--data " + data_.string() + " 'Carl Dahl'"), 0);
    old_ = iso(start / 5);
    kept_ = iso(today);
    for (const std::string& date : {old_, kept_})
      ASSERT_EQ(tool("additem", "--data " + data_.string() + " --user 1 --kind appointments --date " + date +
                                    " --time 10:00 --quarters 2 --text Entry"),
                0);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  int tool(const std::string& command, const std::string& arguments) {
    return mrv::testing::run_tool(MRVTOOL, command + " " + arguments).second;
  }
  std::string tool_output(const std::string& command, const std::string& arguments) {
    return mrv::testing::run_tool(MRVTOOL, command + " " + arguments).first;
  }

  struct Night {
    int exit_code;
    std::string error;
    std::string output;  // what the night's log gets besides
  };
  // The job as cron runs it, on `data` (the office when empty); `before` goes in front of the command (a variable, a descriptor's redirection).
  Night run(const std::string& tail, const std::string& variables = "", const std::string& redirection = "",
            const fs::path& data = {}) {
    const fs::path out = dir_ / "out", err = dir_ / "err";
    const std::string command = "cd '" MRV_SOURCE_DIR "' && env -i PATH=/usr/bin:/bin XDG_DATA_HOME=" +
                                (dir_ / "xdg").string() + " XDG_CONFIG_HOME=" + (dir_ / "xdg").string() + " " +
                                variables + " ./marovane run --data " + (data.empty() ? data_ : data).string() + " mrv " + tail +
                                " </dev/null " + redirection + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_text(err), file_text(out)};
  }
  bool check_clean(const fs::path& data = {}) {
    return tool_output("check", "--data " + (data.empty() ? data_ : data).string()).find("\"ok\":true") !=
           std::string::npos;
  }
  std::string range_start() {
    const std::string book = tool_output("book", "--data " + data_.string() + " 1 appointments");
    const std::size_t at = book.find("\"range_start\": \"");
    return at == std::string::npos ? std::string() : book.substr(at + 16, 10);
  }

  fs::path dir_, data_;
  year_month_day cut_off_{};
  std::string old_, kept_;
};

TEST_F(BatchCronTest, TheRebuildRunsAndThePurgeNeedsTheManagersPasswordOnItsDescriptor) {
  const std::string range_before = range_start();
  Night rebuild = run("/X 16");
  EXPECT_EQ(rebuild.exit_code, 0) << rebuild.error;
  EXPECT_EQ(rebuild.error, "");
  EXPECT_NE(rebuild.output.find("mrv /DD:\\ /X 16"), std::string::npos) << rebuild.output;
  EXPECT_TRUE(check_clean());

  Night refused = run("/X 32 /Q 12");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.error,
            "mrv: batch mode 32: the system manager's marker file is needed for this mode, or his password on "
            "MRV_PASSWORD_FD\n");
  EXPECT_FALSE(fs::exists(data_ / "LOGFILE.000"));
  EXPECT_EQ(range_start(), range_before);

  {
    std::ofstream(dir_ / "manager.pw") << "VUZDEQ\n";  // a new installation's manager password
  }
  Night purged = run("/X 32 /Q 12", "MRV_PASSWORD_FD=3", "3<" + (dir_ / "manager.pw").string());
  EXPECT_EQ(purged.exit_code, 0) << purged.error;
  EXPECT_EQ(purged.error, "");
  const std::string log = file_text(data_ / "LOGFILE.000");
  EXPECT_NE(log.find("> USER:  1  WAS PURGED."), std::string::npos) << log;
  EXPECT_NE(log.find("> USER:  2  WAS PURGED."), std::string::npos) << log;
  EXPECT_EQ(range_start(), iso(cut_off_));
  const std::string kept = tool_output("book", "--data " + data_.string() + " 1 appointments --date " + kept_);
  EXPECT_NE(kept.find("\"item_count\": 1"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\"date\": \"" + kept_ + "\""), std::string::npos) << kept;
  EXPECT_TRUE(check_clean());

  // The same rebuild on an office that `mrvtool demo` made. One test for all: each run builds the tree first,
  // and two of those at once would trip over each other.
  const fs::path demo = dir_ / "demo";
  ASSERT_EQ(tool("demo", demo.string()), 0);
  Night on_demo = run("/X 16", "", "", demo);
  EXPECT_EQ(on_demo.exit_code, 0) << on_demo.error;
  EXPECT_EQ(on_demo.error, "");
  EXPECT_TRUE(check_clean(demo));
}

}  // namespace
