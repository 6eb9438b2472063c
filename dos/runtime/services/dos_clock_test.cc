/*
 * Checks the clock functions against fixed values worked out beforehand, and against the machine's
 * own calendar and kernel. The conversions are fed plain numbers, mostly on either side of a
 * limit: the ends of the year range, leap days, midnight. Tests that need a running machine use
 * the fixture's runtime, since the time zone and the BIOS tick count live there rather than in the
 * arguments.
 */
#include "dos/runtime/services/dos_clock.h"

#include <gtest/gtest.h>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/bios_clock.h"

namespace mrv::rt {
namespace {

// Narrows without checking, so that a month such as 13 reaches the function under test unchanged.
DosDate date(int year, int month, int day) {
  DosDate d;
  d.day = static_cast<std::uint8_t>(day);
  d.month = static_cast<std::uint8_t>(month);
  d.year = static_cast<std::uint16_t>(year);
  return d;
}

TEST(DayNumber, CountsDaysFrom1980) {
  struct Case {
    int year, month, day;
    std::int32_t expected;
  };
  // 1980 is a leap year, so 1 January 1981 is day 366; 2000 is one too, so 1 March 2000 is 7305 +
  // 31 + 29 = 7365. The last three cases lie one day before the range, one day after it, and in a
  // month 13.
  for (const Case& c : {Case{1980, 1, 1, 0}, Case{1980, 2, 29, 59}, Case{1980, 3, 1, 60}, Case{1981, 1, 1, 366},
                        Case{1984, 1, 1, 1461}, Case{1999, 12, 31, 7304}, Case{2000, 3, 1, 7365},
                        Case{2099, 12, 31, 43829}, Case{1979, 12, 31, -1}, Case{2100, 1, 1, -1},
                        Case{1990, 13, 1, -1}}) {
    EXPECT_EQ(DATE_TO_DAY_NUMBER(date(c.year, c.month, c.day)), c.expected) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DayNumber, AgreesWithTheMachinesCalendar) {
  for (int year : {1980, 1983, 1996, 2000, 2024, 2099}) {
    // Day 28 exists in every month, so no case depends on the month's length. Leap years and
    // common years are mixed, which shows a leap day missed or added from March on.
    for (int month = 1; month <= 12; ++month) {
      EXPECT_EQ(DATE_TO_DAY_NUMBER(date(year, month, 28)), *vpc::day_number_of(year, month, 28));
    }
  }
}

class ClockTest : public testing::RuntimeTest {};

TEST_F(ClockTest, SecondsSince1970AddTheTimeZoneHours) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::int8_t zone;
    std::uint32_t expected;
  };
  Runtime& rt = runtime();
  // Zone 5 adds 5 * 3600 = 18000 seconds to 315532800. The last case exceeds a signed 32-bit
  // number and pushes the hour to 28, past the end of the day.
  for (const Case& c : {Case{1980, 1, 1, 0, 0, 0, 5, 315550800u}, Case{1980, 1, 1, 0, 0, 0, 0, 315532800u},
                        Case{2026, 12, 27, 13, 45, 30, 0, 1798379130u}, Case{2099, 12, 31, 23, 59, 59, 5, 4102462799u}}) {
    rt.control.time_zone_hours = c.zone;
    DosDateTime dt;
    dt.date = date(c.year, c.month, c.day);
    dt.time.hours = static_cast<std::uint8_t>(c.hour);
    dt.time.minutes = static_cast<std::uint8_t>(c.minute);
    dt.time.seconds = static_cast<std::uint8_t>(c.second);
    // Set as high as it goes, so rounding up to the next second would show.
    dt.time.hundredths = 99;
    EXPECT_EQ(DATE_TIME_TO_SECONDS(rt, dt), c.expected) << c.year;
  }
}

TEST(TickTime, TicksBecomeTheTimeOfDay) {
  struct Case {
    std::uint32_t ticks;
    int hours, minutes, seconds, hundredths;
  };
  // A day is 1573040 ticks, about 18.2 a second, so 1093 ticks are just over a minute. Counts from
  // 1573040 on give midnight and do not wrap: 2000000 would otherwise come out at about half past
  // six.
  for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{1, 0, 0, 0, 5}, Case{18, 0, 0, 0, 99}, Case{1093, 0, 1, 0, 3},
                        Case{1573039, 23, 59, 59, 94}, Case{1573040, 0, 0, 0, 0}, Case{2000000, 0, 0, 0, 0}}) {
    DosTime t;
    TICKS_TO_DOS_TIME(c.ticks, t);
    EXPECT_EQ(t.hours, c.hours) << c.ticks;
    EXPECT_EQ(t.minutes, c.minutes) << c.ticks;
    EXPECT_EQ(t.seconds, c.seconds) << c.ticks;
    EXPECT_EQ(t.hundredths, c.hundredths) << c.ticks;
  }
}

// The stamp keeps seconds in steps of two, so 29 stands for 58, and years from 1980, so 46 stands
// for 2026.
TEST(FileStamp, UnpacksTheDirectoryTimeStamp) {
  DosDateTime dt;
  // 14:37:58 on 27 December 2026
  UNPACK_FILE_DATE_TIME(static_cast<std::uint16_t>((14 << 11) | (37 << 5) | 29),
                        static_cast<std::uint16_t>(((2026 - 1980) << 9) | (12 << 5) | 27), dt);
  EXPECT_EQ(dt.time.hours, 14);
  EXPECT_EQ(dt.time.minutes, 37);
  EXPECT_EQ(dt.time.seconds, 58);
  EXPECT_EQ(dt.time.hundredths, 0);
  EXPECT_EQ(dt.date.day, 27);
  EXPECT_EQ(dt.date.month, 12);
  EXPECT_EQ(dt.date.year, 2026);
}

TEST_F(ClockTest, TheSystemClockComesFromDosAndTheTickCount) {
  Runtime& rt = runtime();
  DosDateTime dt;
  const std::uint8_t weekday = GET_SYSTEM_DATE_TIME(rt, dt);
  const vpc::ClockDate today = kernel().get_date();
  EXPECT_EQ(weekday, today.weekday);
  EXPECT_EQ(dt.date.year, today.year);
  EXPECT_LT(dt.time.hours, 24);
  // Stored straight into the BIOS data area, so both tick readers must give this count and not the
  // DOS time.
  vpc::atomic_word(machine().bda().tick_count).store(1093);
  EXPECT_EQ(GET_TICK_COUNT(rt), 1093u);
  DosTime t;
  GET_TICK_TIME(rt, t);
  EXPECT_EQ(t.minutes, 1);
}

}  // namespace
}  // namespace mrv::rt
