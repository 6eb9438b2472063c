// What one save of an appointment with ten local guests costs in host system calls, counted by the file
// services (not timed), with the files it opened and how often.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/host_calls.h"
#include "store/base/bitmap.h"
#include "store/files/opener.h"
#include "store/items/save_item.h"
#include "tests/installation.h"

namespace mrv {
namespace {

constexpr DosDate kToday{6, 3, 2025};
constexpr int kGuests = 10;
// Measured 298: per file opened, the open, the stat and fstat that check its name under the gate, the gate
// taken and let go with the share markers checked and taken between (a book: gate and markers in one lock),
// and its close; the region locks of the text heap.
constexpr long kCallBudget = 298;

TEST(SaveCalls, ATenGuestSaveStaysWithinItsSystemCalls) {
  testing::Installation inst;
  for (int n = 1; n <= kGuests + 1; ++n) ASSERT_EQ(inst.add("USER " + std::to_string(n), n), n);
  Session& session = inst.session;
  session.client.current_user = 1;
  session.client.selected_date = kToday;
  inst.main.clock.set({{0, 0, 0, 7}, kToday});

  // A first save opens what a client has open anyway (the owner's day, the indexes); the second is counted.
  auto edit_new = [&](const char* text) {
    session.edit = EditBuffer{};
    ItemRecord& r = session.edit.item.record;
    r.owner = 1;
    r.date = r.second_date = kToday;
    r.start_hour = 10;
    r.duration = 4;
    r.flags = kItemHasGuests;
    r.alarm = kNoAlarm;
    for (int n = 2; n <= kGuests + 1; ++n) TOGGLE_BIT(session.edit.item.guests.bits, n);
    session.edit.description.assign(text, text + std::char_traits<char>::length(text));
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

  // Every guest's book and activity file is opened; no file is opened more than twice by one save.
  EXPECT_EQ(opened, calls[kOpen]);
  for (const auto& [path, count] : calls.opens_by_file) EXPECT_LE(count, 2) << path;
  // The owner's book is opened once: the room check's handle serves the write.
  const auto own_book = calls.opens_by_file.find(dosfs::host_path(BUILD_DATA_PATH(session, kAppointmentBook, 1)).value);
  ASSERT_NE(own_book, calls.opens_by_file.end());
  EXPECT_EQ(own_book->second, 1);
  EXPECT_LE(calls.total(), kCallBudget) << summary;
}

}  // namespace
}  // namespace mrv
