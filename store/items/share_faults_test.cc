// Faults of the network share while clients on both mounts save appointments with guests: the server's brick
// process killed and started again, and one mount's client process killed. Every operation during the fault
// ends (with the file error, after the opener's bounded retries), none hangs; what a save reported as saved
// is in every book it went to; the books, heaps and activity files pass their checkers (what a stopped write
// may leave and no more); the next save succeeds once the server is back; a killed client's locks are
// released by the server, so the other mount's clients go on. Runs only on the test share.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/base/errors.h"
#include "store/items/save_item.h"
#include "store/users/activity_check.h"
#include "tests/guest_fixture.h"
#include "tests/new_appointment.h"
#include "tests/share_control.h"

namespace mrv {
namespace {

constexpr int kProcesses = 4;

// What a client tells the test about one save: kSaved and the other SaveStatus values, or a file error.
constexpr int kFileError = -1;
constexpr int kOtherError = -2;
struct Report {
  int process = 0;
  int index = 0;
  int status = kOtherError;
  bool last = false;  // the save asked for once the share was back
  std::uint32_t full = 0;  // bit n: guest n's day was full, so he has no copy
};

// The processes a test started. Whatever way the test ends (a failed assertion too), those not yet reaped are
// ended and reaped, so none goes on running and holds the test's output open.
struct Children {
  std::vector<pid_t> pids;

  Children() = default;
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;
  ~Children() {
    for (pid_t pid : pids) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

class ShareFaults : public testing::GuestFixture {
 protected:
  void SetUp() override {
    if (!testing::on_share()) GTEST_SKIP() << "no test share";
  }
  void TearDown() override {
    // The share is left as the other tests want it, whatever happened here.
    if (testing::on_share()) EXPECT_TRUE(testing::bring_share_up());
    if (testing::on_share()) GuestFixture::TearDown();
  }

  static constexpr std::array<int, 4> kOwners{kOwner, kAnn, kBob, kCid};
  static int owner_of(int process) { return kOwners[static_cast<std::size_t>(process) % kOwners.size()]; }
  static std::vector<int> guests_of(int process) { return {owner_of(process + 1), kRoom}; }
  static std::string text_of_save(int process, int index) {
    return "p" + std::to_string(process) + " i" + std::to_string(index);
  }
  static DosDate date_of_save(int index) { return march(10 + index % 3); }

  // What a client is told for its last save: make it once, or make it again after each file error until the
  // share takes it or kBackWithin has passed (a restarted brick comes back to its clients late on a loaded
  // machine).
  static constexpr char kLastSave = 'l';
  static constexpr char kLastSaveWhenBack = 'b';
  static constexpr std::chrono::seconds kBackWithin{60};

  // In a client: one save of the process's own, as the client makes it.
  static int save_one(Session& s, int process, int index, std::uint32_t& full) {
    try {
      UserSet guests{};
      for (int g : guests_of(process)) TOGGLE_BIT(guests.bits, g);
      testing::put_new_appointment(s, owner_of(process), date_of_save(index), guests, {},
                                   text_of_save(process, index), 8 + index % 9, 1);
      const SaveResult result = SAVE_ITEM(s);
      for (int g : result.full_guests) full |= 1u << g;
      return static_cast<int>(result.status);
    } catch (const AbandonOperation&) {
      return kFileError;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "process %d, save %d: %s\n", process, index, e.what());
      return kOtherError;
    } catch (...) {
      return kOtherError;
    }
  }

  // A client saving until the test tells it ('l') to make its last save; every save reported.
  void run_client(int process, int control, int reports) {
    auto client = inst.another_client();
    Session& s = client->session;
    s.retry.pause = std::chrono::milliseconds(2);
    s.client.current_user = owner_of(process);
    ::fcntl(control, F_SETFL, O_NONBLOCK);
    for (int i = 0;; ++i) {
      char c = 0;
      const bool last = ::read(control, &c, 1) == 1;
      Report report{process, i, kOtherError, last};
      report.status = save_one(s, process, i, report.full);
      const auto give_up = std::chrono::steady_clock::now() + kBackWithin;
      while (last && c == kLastSaveWhenBack && report.status == kFileError &&
             std::chrono::steady_clock::now() < give_up) {
        ::usleep(250000);
        report.full = 0;
        report.status = save_one(s, process, i, report.full);
      }
      if (::write(reports, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(3);
      if (last) _exit(0);
      ::usleep(20000);
    }
  }

  struct Clients {
    Children children;
    std::vector<int> controls;
    int reports = -1;

    Clients() = default;
    Clients(const Clients&) = delete;
    Clients& operator=(const Clients&) = delete;
    ~Clients() {
      for (int fd : controls) ::close(fd);
      if (reports >= 0) ::close(reports);
    }
  };

  void start_clients(Clients& clients) {
    int reports[2];
    EXPECT_EQ(::pipe(reports), 0);
    for (int p = 0; p < kProcesses; ++p) {
      int control[2];
      EXPECT_EQ(::pipe(control), 0);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(reports[0]);
        ::close(control[1]);
        for (int fd : clients.controls) ::close(fd);
        if (!testing::take_mount_of(p)) _exit(4);
        run_client(p, control[0], reports[1]);
      }
      ::close(control[0]);
      clients.children.pids.push_back(pid);
      clients.controls.push_back(control[1]);
    }
    ::close(reports[1]);
    clients.reports = reports[0];
  }

  // The reports that come within `wait` (all of them, until every client has gone, when `wait` is 0).
  static std::vector<Report> collect(int reports, std::chrono::milliseconds wait, std::size_t at_least = 0) {
    std::vector<Report> got;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      int timeout = -1;
      if (wait.count() > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && got.size() >= at_least) return got;
        timeout = static_cast<int>(std::max<long>(left.count(), 50));
      }
      pollfd p{reports, POLLIN, 0};
      if (::poll(&p, 1, timeout) <= 0) continue;
      Report r;
      if (::read(reports, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) return got;
      got.push_back(r);
    }
  }

  // Every client told to make its last save (`how`), and its end awaited: the exit codes.
  static std::vector<int> finish(Clients& clients, std::vector<Report>& reports, char how = kLastSave) {
    for (int fd : std::exchange(clients.controls, {})) {
      (void)!::write(fd, &how, 1);
      ::close(fd);
    }
    auto rest = collect(clients.reports, std::chrono::milliseconds(0));
    reports.insert(reports.end(), rest.begin(), rest.end());
    ::close(std::exchange(clients.reports, -1));
    std::vector<int> codes;
    for (pid_t pid : std::exchange(clients.children.pids, {})) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
  }

  // Every (user, text) of the live records on the test's days.
  std::set<std::pair<int, std::string>> holdings() {
    std::set<std::pair<int, std::string>> found;
    for (int user : added)
      for (int d = 0; d < 3; ++d)
        for (const ItemSlot& slot : day_slots(user, march(10 + d)))
          found.emplace(user, text_of(slot.record.owner, slot.record.description_offset, slot.record.description_length));
    return found;
  }

  // What the saves reported as saved left in the books: the owner's item and the copy of every guest whose day
  // had room.
  void expect_every_saved_item(const std::vector<Report>& reports) {
    const auto held = holdings();
    for (const Report& r : reports) {
      if (r.status != static_cast<int>(SaveStatus::kSaved)) continue;
      const std::string text = text_of_save(r.process, r.index);
      EXPECT_TRUE(held.count({owner_of(r.process), text})) << text;
      for (int g : guests_of(r.process))
        if (!(r.full & (1u << g))) EXPECT_TRUE(held.count({g, text})) << text << " guest " << g;
    }
  }
};

TEST_F(ShareFaults, TheBrickKilledDuringSavesEndsThemWithTheFileErrorAndTheNextSaveSucceedsOnceItIsBack) {
  Clients clients;
  ASSERT_NO_FATAL_FAILURE(start_clients(clients));
  std::vector<Report> reports = collect(clients.reports, std::chrono::milliseconds(1500), 2 * kProcesses);
  const pid_t brick = testing::share_brick();
  ASSERT_GT(brick, 0);
  ASSERT_EQ(::kill(brick, SIGKILL), 0);
  const std::size_t before = reports.size();
  auto during = collect(clients.reports, std::chrono::milliseconds(1500));
  reports.insert(reports.end(), during.begin(), during.end());
  ASSERT_TRUE(testing::bring_share_up());
  const std::vector<int> codes = finish(clients, reports, kLastSaveWhenBack);
  for (int code : codes) EXPECT_EQ(code, 0);

  int file_errors = 0;
  std::set<int> last_saved;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const Report& r = reports[i];
    EXPECT_NE(r.status, kOtherError) << text_of_save(r.process, r.index);
    if (i >= before && r.status == kFileError) ++file_errors;
    if (r.last && r.status == static_cast<int>(SaveStatus::kSaved)) last_saved.insert(r.process);
  }
  EXPECT_GT(file_errors, 0) << "no save met the brick gone";
  EXPECT_EQ(last_saved.size(), static_cast<std::size_t>(kProcesses)) << "a save after the brick came back failed";
  expect_every_saved_item(reports);
  EXPECT_EQ(check_activity_files(inst.data), Faults{});
}

TEST_F(ShareFaults, OneMountsClientKilledDuringSavesLeavesTheOtherMountsClientsSaving) {
  Clients clients;
  ASSERT_NO_FATAL_FAILURE(start_clients(clients));
  std::vector<Report> reports = collect(clients.reports, std::chrono::milliseconds(1500), 2 * kProcesses);
  const pid_t client = testing::share_client(testing::share_mount_other());
  ASSERT_GT(client, 0);
  ASSERT_EQ(::kill(client, SIGKILL), 0);
  const std::size_t before = reports.size();
  auto after = collect(clients.reports, std::chrono::milliseconds(2000));
  reports.insert(reports.end(), after.begin(), after.end());
  const std::vector<int> codes = finish(clients, reports);
  for (int code : codes) EXPECT_EQ(code, 0);

  // The even clients are on the first mount, whose client lives: they go on saving, through the books the
  // killed client's processes held locks in.
  std::set<int> saved_after;
  for (std::size_t i = before; i < reports.size(); ++i) {
    const Report& r = reports[i];
    EXPECT_NE(r.status, kOtherError) << text_of_save(r.process, r.index);
    if (r.process % 2 == 0 && r.status == static_cast<int>(SaveStatus::kSaved)) saved_after.insert(r.process);
    if (r.process % 2 == 1 && r.last) EXPECT_EQ(r.status, kFileError) << "a save through a dead client";
  }
  EXPECT_EQ(saved_after, (std::set<int>{0, 2}));
  ASSERT_TRUE(testing::bring_share_up());
  expect_every_saved_item(reports);
  EXPECT_EQ(check_activity_files(inst.data), Faults{});
}

TEST_F(ShareFaults, TheServerReleasesTheLocksOfAKilledClient) {
  const std::string path = inst.data + "\\HELD.DAT";
  auto made = dosfs::create(path);
  ASSERT_TRUE(made.ok());
  dosfs::close(made.value);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  Children children;
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    if (!testing::move_to_other_mount()) _exit(2);
    auto h = dosfs::open(path, dosfs::kReadWrite | dosfs::kDenyWrite);
    const char answer = h.ok() && dosfs::lock(h.value, 100).ok() ? 'y' : 'n';
    (void)!::write(ready[1], &answer, 1);
    ::pause();
    _exit(0);
  }
  children.pids.push_back(holder);
  ::close(ready[1]);  // a holder that ends without an answer ends the read
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  auto refused = dosfs::open(path, dosfs::kReadWrite | dosfs::kDenyNone);
  EXPECT_EQ(refused.error, dosfs::kAccessDenied) << "the holder denies writing";
  ASSERT_EQ(::kill(testing::share_client(testing::share_mount_other()), SIGKILL), 0);
  // The process lives on, its descriptors open, but its client is gone: the server lets its locks go.
  dosfs::Result<dosfs::Handle> h;
  for (int attempt = 0; attempt < 100 && !(h = dosfs::open(path, dosfs::kReadWrite | dosfs::kDenyNone)).ok(); ++attempt)
    ::usleep(50000);
  ASSERT_TRUE(h.ok());
  EXPECT_TRUE(dosfs::lock(h.value, 100).ok());
  dosfs::close(h.value);
}

}  // namespace
}  // namespace mrv
