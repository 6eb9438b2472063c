/*
 * Runs the monitor's readers against a real installation in a temporary place, with a second
 * client or a broken file where the case needs one. Results are checked twice where it matters:
 * the answer given to the monitor, and what the file holds afterwards. The clock is a counter, so
 * the slow-open limit is tested without waiting.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "monitor/readers/activity_readers.h"
#include "monitor/readers/record_readers.h"
#include "store/files/opener.h"
#include "store/users/activity_queue.h"
#include "tests/installation.h"

namespace mrv::monitor {
namespace {

using mrv::testing::Installation;

class MonitorReaders : public ::testing::Test {
 protected:
  Installation inst;
  int anna = inst.add("Anna Berg");
  int carl = inst.add("Carl Dahl");
  std::int64_t now = 0;
  std::int64_t step = 0;  // ticks each look at the clock moves it
  // Declared last, because it refers to inst and to the counters: it is built after them and
  // destroyed before them, while the session whose policy it resets still exists.
  MonitorFiles files{inst.session, [this] { return now += step; }};

  void set_flags(int user, std::uint16_t flags) {
    // Keeping 0 and raising the flags leaves exactly these flags, whatever the file held.
    UPDATE_ACTIVITY_FLAGS(inst.session, user, 0, flags);
  }
};

TEST_F(MonitorReaders, FlagReadsTakeTheNotifiedBitsButInAndNotify) {
  struct Case {
    bool initial;
    std::uint16_t old_flags, mask, written;
  };
  // Each row follows (old & keep) | raise. In the second, 0x1003 with mask 0xEFFF loses 0x1000, as
  // the mask lacks it; in the sixth, keep is 0xFFFD and 0x0006 becomes 0x0004.
  const Case cases[] = {
      {true, 0x0001, 0xFFFF, 0x1001},   // the first read only sets 0x1000 as in the mask
      {true, 0x1003, 0xEFFF, 0x0003},
      {true, 0x0000, 0x0000, 0x0000},
      {false, 0x1801, 0x0001, 0x1800},  // later reads take every notified bit ...
      {false, 0x1803, 0xFFFF, 0x1800},  // ... but in and notify
      {false, 0x0006, 0x0002, 0x0004},
      {false, 0x0006, 0x0000, 0x0006},
  };
  for (const Case& c : cases) {
    set_flags(anna, c.old_flags);
    auto news = read_new_activity(files, anna, c.initial, c.mask);
    ASSERT_TRUE(news);
    // The answer is the word before the change, or the news just taken would be lost to the
    // caller.
    EXPECT_EQ(news->flags, c.old_flags) << std::hex << c.old_flags << " " << c.mask;
    EXPECT_EQ(GET_ACTIVITY_FLAGS(inst.session, anna), c.written) << std::hex << c.old_flags << " " << c.mask;
  }
}

TEST_F(MonitorReaders, TakeFlagsKeepsTheMaskAndAnswersTheOldFlags) {
  set_flags(anna, 0x1807);
  // 0x1807 & 0xFFFE leaves 0x1806. The second call, with a full mask, reads that word and changes
  // nothing.
  EXPECT_EQ(take_flags(files, anna, 0xFFFE), 0x1807);
  EXPECT_EQ(GET_ACTIVITY_FLAGS(inst.session, anna), 0x1806);
  EXPECT_EQ(take_flags(files, anna, 0xFFFF), 0x1806);
  EXPECT_EQ(GET_ACTIVITY_FLAGS(inst.session, anna), 0x1806);
}

TEST_F(MonitorReaders, BitsRaisedByAnotherClientBetweenReadsAreKept) {
  auto other = inst.another_client();
  set_flags(anna, 0x1000);
  for (std::uint16_t bit : {0x0001, 0x0002, 0x0004}) {
    // The other client has its own session, so the bit reaches the monitor only through the file.
    SET_ACTIVITY_FLAGS(other->session, anna, bit);
    auto news = read_new_activity(files, anna, false, bit);
    ASSERT_TRUE(news);
    EXPECT_TRUE(news->flags & bit);
  }
  SET_ACTIVITY_FLAGS(other->session, anna, 0x0008);
  read_new_activity(files, anna, false, 0x0001);
  // 0x0008 was not in the mask, so it waits for a later read; 0x1000 stays as a kept setting. The
  // three earlier bits were each taken by their own read.
  EXPECT_EQ(GET_ACTIVITY_FLAGS(inst.session, anna), 0x1008);
}

TEST_F(MonitorReaders, QuickAlarmOnlyOnceTheOptionsWereSaved) {
  // Mask 0 on a first read raises nothing, and the flags tested here are left alone.
  auto news = read_new_activity(files, anna, true, 0);
  ASSERT_TRUE(news);
  EXPECT_FALSE(news->quick_alarm);
  set_flags(anna, kOptionsSaved);
  news = read_new_activity(files, anna, true, 0);
  EXPECT_TRUE(news->quick_alarm);
}

TEST_F(MonitorReaders, StatusWordOfAShortAndOfAnUnreadableFile) {
  const std::string system_file = inst.path(kActivityFile, 0);
  ASSERT_TRUE(dosfs::create_whole(system_file, {}).ok());
  EXPECT_EQ(get_status_word(files, carl), 0);
  // Words are two bytes each, indexed by user number, so the file must have grown to at least 2 *
  // carl + 2 bytes just by being read.
  EXPECT_GE(mrv::testing::file_bytes(system_file).size(), static_cast<std::size_t>(2 * carl + 2));
  EXPECT_TRUE(set_status_bit(files, carl, kUserIsIn, true));
  EXPECT_TRUE(get_status_bit(files, carl, kUserIsIn));
  EXPECT_TRUE(set_status_bit(files, carl, kUserIsIn, false));
  EXPECT_FALSE(get_status_bit(files, carl, kUserIsIn));

  ASSERT_TRUE(dosfs::remove(system_file).ok());
  ASSERT_TRUE(dosfs::make_directory(system_file).ok());  // no file can be opened there
  // Counts the messages beforehand, so that the comparison shows this one read added none.
  const auto shown = inst.ui.count("message");
  EXPECT_EQ(get_status_word(files, carl), kUserIsIn);
  EXPECT_EQ(inst.ui.count("message"), shown);  // quiet
}

TEST_F(MonitorReaders, AFailedOpenIsShownWithThePathAndDoesNotEndTheMonitor) {
  ASSERT_TRUE(dosfs::remove(inst.path(kActivityFile, anna)).ok());
  EXPECT_FALSE(read_new_activity(files, anna, true, 0xFFFF));
  ASSERT_FALSE(inst.ui.events.empty());
  EXPECT_EQ(inst.ui.events.back().text, "FATAL ERROR: Cannot access file '" + inst.path(kActivityFile, anna) + "'");
  // A refused open is not a slow one: only the watchdog switches notifications off.
  EXPECT_TRUE(files.notifications_on);
  EXPECT_FALSE(open_monitor_file(files, kActivityFile, anna, 0x40, true));
}

TEST_F(MonitorReaders, AnOpenSlowerThan512TicksTurnsNotificationsOff) {
  step = 300;  // two looks per attempt: 300 ticks each way is within the limit
  EXPECT_TRUE(open_monitor_file(files, kActivityFile, anna, 0x40));
  EXPECT_TRUE(files.notifications_on);
  // One tick over the limit of 512. The read itself still succeeds and returns its news; only the
  // notifications are switched off.
  step = 513;
  EXPECT_TRUE(read_new_activity(files, anna, true, 0));
  EXPECT_FALSE(files.notifications_on);
}

TEST_F(MonitorReaders, TheMonitorGivesUpAfterAHundredAttempts) {
  const std::string path = inst.path(kActivityFile, anna);
  auto held = dosfs::open(path, 0x12);  // exclusive: every other open is refused
  ASSERT_TRUE(held.ok());
  EXPECT_FALSE(open_monitor_file(files, kActivityFile, anna, 0x22, true));
  // Shows that the monitor's own limit is in force in the session's opener.
  EXPECT_EQ(inst.session.opener.last_open_attempts, kMonitorOpenAttempts);
  dosfs::close(held.value);
}

TEST_F(MonitorReaders, UsersByNameAndNumber) {
  EXPECT_EQ(look_up_user(files, "Carl Dahl"), carl);
  EXPECT_EQ(look_up_user(files, "CARL DAHL"), carl);  // the monitor's capitals find a mixed-case name
  // 0 is the answer for an unknown name, and as a user number it has no name, as the last check
  // shows.
  EXPECT_EQ(look_up_user(files, "Nobody Here"), 0);
  EXPECT_EQ(user_name(files, anna), "Anna Berg");
  EXPECT_EQ(user_name(files, 0), "");
}

TEST_F(MonitorReaders, DaysOutsideTheInstalledRangeAreNone) {
  const InstalledRange& range = inst.session.range;
  // Days count from 0 at the start of the range, so 2 January of that year is day 1. The year
  // before and the fifth year after give no day, not a negative or too large number.
  EXPECT_EQ(day_of_date(files, range.start), 0);
  EXPECT_EQ(day_of_date(files, DosDate{2, 1, range.start.year}), 1);
  EXPECT_FALSE(day_of_date(files, DosDate{31, 12, static_cast<std::uint16_t>(range.start.year - 1)}));
  EXPECT_FALSE(day_of_date(files, DosDate{1, 1, static_cast<std::uint16_t>(range.start.year + 5)}));
}

TEST(MonitorDates, DisplayForm) {
  struct Case {
    DosDate date;
    const char* text;
  };
  // Dates are day, month, year. The day has no leading zero, but the two-digit year keeps it: 2000
  // is "00".
  const Case cases[] = {
      {{7, 3, 2025}, "7 Mar 25"},
      {{31, 12, 2005}, "31 Dec 05"},
      {{1, 1, 2000}, "1 Jan 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_display_date(c.date), c.text);
}

}  // namespace
}  // namespace mrv::monitor
