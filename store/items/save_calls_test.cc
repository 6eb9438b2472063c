// What one save of an appointment with ten local guests costs in host system calls, counted by the file
// services (not timed), with the files it opened and how often.
#include <gtest/gtest.h>

#include <string>

#include "platform/dosfs/host_calls.h"
#include "store/base/bitmap.h"
#include "store/files/opener.h"
#include "store/items/save_item.h"
#include "tests/installation.h"
#include "tests/new_appointment.h"

namespace mrv {
namespace {

constexpr DosDate kToday{6, 3, 2025};
constexpr int kGuests = 10;
// Measured 213 (a guest 17: the book 8, the activity file 9). Per file opened, the open, the fstat and stat
// that check its name (the stat only for a file changed a moment ago, as the warm-up changed these), the one
// lock of the share decision and the release of its gate (a file opened denying nothing: a read lock on its
// markers between them), and its close; the reads and writes (a notice's header, node and link in one write
// where they lie together); the text heap's region lock, and its size read under it. The owner's activity file is
// opened before and after the guests, so no save holds it while it opens theirs.
constexpr long kCallBudget = 213;

TEST(SaveCalls, ATenGuestSaveStaysWithinItsSystemCalls) {
  testing::Installation inst;
  for (int n = 1; n <= kGuests + 1; ++n) ASSERT_EQ(inst.add("USER " + std::to_string(n), n), n);
  Session& session = inst.session;
  session.client.current_user = 1;
  session.client.selected_date = kToday;
  inst.main.clock.set({{0, 0, 0, 7}, kToday});

  // A first save opens what a client has open anyway (the owner's day, the indexes); the second is counted.
  auto edit_new = [&](const char* text) {
    UserSet guests{};
    for (int n = 2; n <= kGuests + 1; ++n) TOGGLE_BIT(guests.bits, n);
    testing::put_new_appointment(session, 1, kToday, guests, {}, text);
  };
  edit_new("Warm up");
  ASSERT_TRUE(SAVE_ITEM(session));
  edit_new("Town meeting");
  dosfs::start_host_call_recording();
  ASSERT_TRUE(SAVE_ITEM(session));
  dosfs::stop_host_call_recording();

  const dosfs::HostCallCounts calls = dosfs::host_calls();
  std::string opens;
  int opened = 0;
  for (const auto& [path, count] : calls.opens_by_file) {
    opens += "  " + std::to_string(count) + "  " + path.substr(path.find_last_of('/') + 1) + "\n";
    opened += count;
  }
  using enum dosfs::HostCall;
  const std::string summary = "total " + std::to_string(calls.total()) + ": open " + std::to_string(calls[kOpen]) +
                              ", close " + std::to_string(calls[kClose]) + ", read " + std::to_string(calls[kRead]) +
                              ", write " + std::to_string(calls[kWrite]) + ", stat " + std::to_string(calls[kStat]) +
                              ", lock " + std::to_string(calls[kLock]) + ", directory " +
                              std::to_string(calls[kDirectory]) + "\nopens by file:\n" + opens;
  RecordProperty("host_calls", summary);

  // Every guest's book and activity file is opened; every file once but the owner's activity file, twice. The
  // owner's book is opened once: the room check's handle serves the write.
  EXPECT_EQ(opened, calls[kOpen]);
  EXPECT_EQ(calls.opens_by_file.size(), 2u * kGuests + 4u) << opens;  // with the settings and the text heap
  const std::string own_activity = dosfs::host_path(BUILD_DATA_PATH(session, kActivityFile, 1)).value;
  for (const auto& [path, count] : calls.opens_by_file) EXPECT_EQ(count, path == own_activity ? 2 : 1) << path;
  EXPECT_TRUE(calls.opens_by_file.contains(dosfs::host_path(BUILD_DATA_PATH(session, kAppointmentBook, 1)).value));
  EXPECT_LE(calls.total(), kCallBudget) << summary;
}

}  // namespace
}  // namespace mrv
