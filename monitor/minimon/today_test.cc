/*
 * Checks scan_today and its helpers against items saved through SAVE_ITEM in a fresh installation.
 * The fixture saves as a chosen owner, then scans with Anna as the first user and a default lead
 * of 10 minutes. The day and the time are passed in, so no result depends on the clock.
 */
#include "monitor/minimon/today.h"

#include <gtest/gtest.h>

#include <memory>

#include "monitor/readers/record_readers.h"
#include "store/base/bitmap.h"
#include "store/items/save_item.h"
#include "store/users/access_rights.h"
#include "tests/installation.h"
#include "tests/new_appointment.h"

namespace mrv::monitor {
namespace {

constexpr DosDate kToday{10, 3, 2025};

class TodayScan : public ::testing::Test {
 protected:
  TodayScan() { reset(); }
  // A fresh installation with Anna and Carl.
  void reset() {
    // files_ is built on the session inside install_, so it goes before the installation is
    // replaced.
    files_.reset();
    install_ = std::make_unique<testing::Installation>();
    anna_ = install_->add("Anna Berg");
    carl_ = install_->add("Carl Dahl");
    files_ = std::make_unique<MonitorFiles>(install_->session, [] { return std::int64_t{0}; });
    read_system_header(*files_);
  }
  // A saved appointment of the owner's today; its record as stored.
  ItemRecord save(int owner, int hour, int minute, int quarters, const std::string& text, std::uint8_t alarm = kNoAlarm,
                  const UserSet& guests = {}) {
    Session& s = install_->session;
    s.client.current_user = owner;
    testing::put_new_appointment(s, owner, kToday, guests, UserSet{}, text);
    // This refers to the edit buffer itself, so the times and the alarm must be set before
    // SAVE_ITEM stores it.
    ItemRecord& r = s.edit.item.record;
    r.start_hour = static_cast<std::uint8_t>(hour);
    r.start_minute = static_cast<std::uint8_t>(minute);
    r.duration = static_cast<std::uint16_t>(quarters);
    r.alarm = alarm;
    EXPECT_TRUE(static_cast<bool>(SAVE_ITEM(s)));
    return s.edit.item.record;
  }
  UserSet with(std::initializer_list<int> users) {
    UserSet set{};
    // A toggle: a user named twice would drop out of the set again.
    for (int u : users) TOGGLE_BIT(set.bits, u);
    return set;
  }
  // The full name is needed because the fixture hides the result type of the same name.
  mrv::monitor::TodayScan scan(int user, int now, bool first = true) {
    return scan_today(*files_, {user, first, anna_, 10}, kToday, now);
  }

  std::unique_ptr<testing::Installation> install_;
  std::unique_ptr<MonitorFiles> files_;
  int anna_ = 0, carl_ = 0;
};

TEST_F(TodayScan, NineRowsOfTheRemainingItemsByStart) {
  // Twelve half-hour items starting from 8:00 to 13:30, saved latest first, so the rows cannot owe
  // their order to the order of saving.
  for (int i = 11; i >= 0; --i) save(anna_, 8 + i / 2, (i % 2) * 30, 2, "Item " + std::to_string(i));
  const auto rows = scan(anna_, 9 * 60 + 10).rows;
  // 8:00 and 8:30 are over; 9:00 runs until 9:30; then the next eight by their start.
  EXPECT_EQ(rows[0].text, "Item 2");
  EXPECT_EQ(rows[0].start, 9 * 60);
  EXPECT_EQ(rows[0].end, 9 * 60 + 30);
  // Row r shows Item r + 2, up to Item 10 in the last row; Item 11 at 13:30 is the tenth left and
  // finds no room.
  for (int r = 1; r < kMiniRows; ++r) EXPECT_EQ(rows[static_cast<std::size_t>(r)].text, "Item " + std::to_string(r + 2));
}

TEST_F(TodayScan, PrivateTextsAndTheLeadBytes) {
  // Byte 31 is 30 minutes, so 11:00 rings at 10:30; 0 takes the fixture's 10, so 14:00 rings at
  // 13:50; 0:05 less 30 minutes stops at midnight. Without a lead the row's alarm time is the
  // start.
  struct Case {
    std::string text;
    std::uint8_t alarm;
    int start;  // minutes
    std::string shown;
    int alarm_at;
  } cases[] = {
      {"*Doctor", 31, 11 * 60, "Private Appointment", 10 * 60 + 30},
      {"No alarm kind 254", kNoLead, 12 * 60, "No alarm kind 254", 12 * 60},
      {"No alarm kind 255", kNoAlarm, 13 * 60, "No alarm kind 255", 13 * 60},
      {"Default lead", 0, 14 * 60, "Default lead", 14 * 60 - 10},
      {"Just after midnight", 31, 5, "Just after midnight", 0},
  };
  for (const Case& c : cases) {
    // A new installation for each case, so that its one item must be row 0.
    reset();
    save(anna_, c.start / 60, c.start % 60, 2, c.text, c.alarm);
    const auto result = scan(anna_, 0);
    EXPECT_EQ(result.rows[0].text, c.shown) << c.text;
    EXPECT_EQ(result.rows[0].alarm, c.alarm_at) << c.text;
    const bool rings = c.alarm != kNoLead && c.alarm != kNoAlarm;
    EXPECT_EQ(result.alarm.found, rings) << c.text;
    if (rings) EXPECT_EQ(result.alarm.time, c.alarm_at) << c.text;
  }
}

TEST_F(TodayScan, ProgramItemsRunOnlyInTheFirstUsersOwnBook) {
  const ItemRecord own = save(anna_, 11, 0, 2, "$xclock -digital");
  ASSERT_TRUE(own.flags & kItemAccepted) << "the owner's record carries the mark";
  const auto first = scan(anna_, 9 * 60, true);
  EXPECT_FALSE(first.rows[0].empty());
  ASSERT_TRUE(first.alarm.found && first.alarm.runs_program);
  EXPECT_EQ(first.alarm.command, "xclock -digital");
  EXPECT_EQ(first.alarm.time, 11 * 60);
  // Anna still asks about her own book; only the first flag is off, and that alone stops the
  // program.
  const auto other = scan(anna_, 9 * 60, false);
  EXPECT_FALSE(other.alarm.found) << "a user other than the first runs nothing";

  reset();
  save(carl_, 11, 0, 2, "$xclock", kNoAlarm, with({carl_, anna_}));
  const auto guest = scan(anna_, 9 * 60, true);
  EXPECT_FALSE(guest.alarm.found) << "another user's program item in Anna's book runs nothing";
}

TEST_F(TodayScan, AnotherUsersBookShowsPrivateWithoutTheRightToRead) {
  save(carl_, 11, 0, 2, "Budget");
  // The reader comes first and the book's owner second, the order in which may_read_book asks for
  // the rights.
  SET_ACCESS_RIGHTS(install_->session, anna_, carl_, 0);
  EXPECT_EQ(scan(carl_, 9 * 60, false).rows[0].text, "Private Appointment");
  SET_ACCESS_RIGHTS(install_->session, anna_, carl_, kRightAppointments);
  EXPECT_EQ(scan(carl_, 9 * 60, false).rows[0].text, "Budget");
}

TEST_F(TodayScan, AnAlarmOfAnItemGoneOrMovedStaysSilent) {
  const ItemRecord saved = save(anna_, 11, 0, 2, "Review", 11);
  EXPECT_TRUE(item_still_there(*files_, anna_, kToday, saved));
  // Only this copy changes, not the book: it stands for an alarm whose item is no longer stored at
  // the time the scan saw.
  ItemRecord moved = saved;
  moved.start_hour = 12;
  EXPECT_FALSE(item_still_there(*files_, anna_, kToday, moved));
}

TEST(CommandWords, SplitAtBlanksWithNothingExpanded) {
  EXPECT_EQ(command_words(" run  $HOME;ls 'a b'"), (std::vector<std::string>{"run", "$HOME;ls", "'a", "b'"}));
  EXPECT_TRUE(command_words("   ").empty());
}

}  // namespace
}  // namespace mrv::monitor
