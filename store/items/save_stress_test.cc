// Several processes saving group appointments with overlapping guest sets into one data directory: every save
// reported as saved is in its owner's and its guests' books, every refusal left no copy anywhere, and the books,
// heaps and activity files stay sound.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/users/activity_check.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"
#include "tests/new_appointment.h"
#include "tests/share_mounts.h"

namespace mrv {
namespace {

using testing::set_of;

constexpr int kProcesses = 8;
constexpr int kSavesEach = 20;
constexpr int kDays = 2;  // few enough days that some fill up and saves are refused

// What a child process tells the test about one save; small enough for one atomic pipe write.
struct Report {
  int process = 0;
  int index = 0;
  int status = -1;  // SaveStatus, -1 when the save threw
  int full_count = 0;
  std::array<int, 8> full{};
};

// The guests' copies written one after another (1), and by three threads in every process (3).
class SaveStress : public testing::GuestFixture, public ::testing::WithParamInterface<int> {
 public:
  static constexpr std::array<int, 5> kPeople{kOwner, kAnn, kBob, kCid, kFyi};

  static int owner_of(int process) { return kPeople[process % kPeople.size()]; }
  static std::vector<int> guests_of(int process) {
    return {kPeople[(process + 1) % kPeople.size()], kPeople[(process + 2) % kPeople.size()], kRoom};
  }
  static std::string text_of_save(int process, int index) {
    return "p" + std::to_string(process) + " i" + std::to_string(index);
  }
  static DosDate date_of_save(int index) { return march(10 + index % kDays); }

  // Runs in the child: its own client on the shared directory, waiting for the start signal.
  void run_child(int process, int start, int reports) {
    char go = 0;
    if (read(start, &go, 1) != 0) _exit(2);  // end of file: every process has been started
    auto client = inst.another_client();
    Session& s = client->session;
    s.retry.pause = std::chrono::milliseconds(2);
    s.parallel_fan_out.workers = GetParam();
    s.client.current_user = owner_of(process);
    for (int i = 0; i < kSavesEach; ++i) {
      Report report;
      report.process = process;
      report.index = i;
      try {
        UserSet guests{};
        for (int g : guests_of(process)) TOGGLE_BIT(guests.bits, g);
        testing::put_new_appointment(s, owner_of(process), date_of_save(i), guests, {}, text_of_save(process, i),
                                     8 + i % 8, 2);
        const SaveResult result = SAVE_ITEM(s);
        report.status = static_cast<int>(result.status);
        for (int g : result.full_guests)
          if (report.full_count < static_cast<int>(report.full.size())) report.full[report.full_count++] = g;
      } catch (...) {
        report.status = -1;
      }
      if (write(reports, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(3);
    }
    _exit(0);
  }

  // Every (user, text) of the live records on the test's days, each text read from its owner's heap.
  std::set<std::pair<int, std::string>> holdings() {
    std::set<std::pair<int, std::string>> found;
    for (int user : added) {
      for (int d = 0; d < kDays; ++d) {
        for (const ItemSlot& slot : day_slots(user, march(10 + d))) {
          const ItemRecord& r = slot.record;
          found.emplace(user, text_of(r.owner, r.description_offset, r.description_length));
        }
      }
    }
    return found;
  }
};

TEST_P(SaveStress, ConcurrentSavesLoseNoItemAndReportEveryRefusal) {
  int start[2], reports[2];
  ASSERT_EQ(pipe(start), 0);
  ASSERT_EQ(pipe(reports), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      close(reports[0]);
      if (!testing::take_mount_of(p)) _exit(4);
      run_child(p, start[0], reports[1]);
    }
    children.push_back(pid);
  }
  close(start[0]);
  close(reports[1]);
  close(start[1]);  // the start signal

  std::vector<Report> received;
  Report report;
  while (read(reports[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) received.push_back(report);
  close(reports[0]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kProcesses * kSavesEach));

  std::set<std::pair<int, std::string>> expected;
  int saved = 0, refused = 0, guests_left_out = 0;
  for (const Report& r : received) {
    const std::string text = text_of_save(r.process, r.index);
    ASSERT_NE(r.status, -1) << text;
    if (r.status != static_cast<int>(SaveStatus::kSaved)) {
      EXPECT_EQ(r.status, static_cast<int>(SaveStatus::kDayFull)) << text;
      ++refused;
      continue;
    }
    ++saved;
    expected.emplace(owner_of(r.process), text);
    const std::set<int> full(r.full.begin(), r.full.begin() + r.full_count);
    guests_left_out += r.full_count;
    for (int g : guests_of(r.process))
      if (!full.count(g)) expected.emplace(g, text);
  }
  EXPECT_EQ(holdings(), expected);
  EXPECT_GT(saved, 0);
  EXPECT_GT(refused + guests_left_out, 0);  // the days filled up, so refusals were exercised
  EXPECT_EQ(check_activity_files(inst.data), Faults{});
}

INSTANTIATE_TEST_SUITE_P(FanOut, SaveStress, ::testing::Values(1, 3));

}  // namespace
}  // namespace mrv
