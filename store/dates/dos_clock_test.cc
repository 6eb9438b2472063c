/*
 * Tests the clock readings with a FixedClock, so that the expected values are exact, then the
 * unpacking of packed file times and the order of stamps.
 */
#include "store/dates/dos_clock.h"

#include <gtest/gtest.h>

namespace mrv {

namespace {
// Takes the parts in reading order; DosTime itself starts with the hundredths, so the initialiser
// below runs the other way.
DosDateTime at(int day, int month, int year, int hour, int minute, int second, int hundredths) {
  DosDateTime t{};
  t.date = DosDate{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
  t.time = DosTime{static_cast<std::uint8_t>(hundredths), static_cast<std::uint8_t>(second),
                   static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(hour)};
  return t;
}
}  // namespace

TEST(DosClock, TimestampIsTheClocksDateAndTime) {
  const FixedClock clock(at(15, 3, 1993, 10, 30, 8, 42));
  DosDateTime t{};
  GET_TIMESTAMP(clock, t);
  EXPECT_EQ(t.date, at(15, 3, 1993, 0, 0, 0, 0).date);
  EXPECT_EQ(t.time.hour, 10);
  EXPECT_EQ(t.time.minute, 30);
  EXPECT_EQ(t.time.seconds, 8);
  EXPECT_EQ(t.time.hundredths, 42);
}

TEST(DosClock, CurrentTimeValueHasTheHourMinuteInItsHighWord) {
  FixedClock clock(at(1, 1, 1994, 23, 45, 59, 99));
  DosTime t{};
  const std::uint32_t value = GET_CURRENT_TIME(clock, t);
  // Byte by byte: 0x17 is 23, 0x2D is 45, 0x3B is 59 and 0x63 is 99.
  EXPECT_EQ(value, 0x172D3B63u);
  EXPECT_EQ(value >> 16, make_hour_minute(23, 45));
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.hundredths, 99);

  clock.set(at(1, 1, 1994, 0, 15, 0, 0));
  STORE_CURRENT_TIME(clock, t);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 15);
  EXPECT_EQ(t.seconds, 0);
}

TEST(DosClock, UnpacksAPackedFileTime) {
  // Starts with 9 in the day, month and time fields, so that a field left unwritten would show,
  // the hundredths included.
  DosDateTime t = at(9, 9, 2000, 9, 9, 9, 9);
  // The low word 0x53C4 splits into hour 10, minute 30 and 4 two-second steps; the high word
  // 0x1A6F into 13 years after 1980, month 3 and day 15.
  UNPACK_DOS_FILE_TIME(0x1A6F53C4u, t);  // 15 March 1993, 10:30:08
  EXPECT_EQ(t.time.hour, 10);
  EXPECT_EQ(t.time.minute, 30);
  EXPECT_EQ(t.time.seconds, 8);
  EXPECT_EQ(t.time.hundredths, 0);
  EXPECT_EQ(t.date.day, 15);
  EXPECT_EQ(t.date.month, 3);
  EXPECT_EQ(t.date.year, 1993);
}

// With every bit set, each field gives its largest value, even where no such time or date exists:
// 31 two-second steps make 62 seconds, and the month is 15.
TEST(DosClock, UnpacksTheWidestFields) {
  DosDateTime t{};
  UNPACK_DOS_FILE_TIME(0xFFFFFFFFu, t);
  EXPECT_EQ(t.time.seconds, 62);
  EXPECT_EQ(t.time.minute, 63);
  EXPECT_EQ(t.time.hour, 31);
  EXPECT_EQ(t.date.day, 31);
  EXPECT_EQ(t.date.month, 15);
  EXPECT_EQ(t.date.year, 1980 + 127);
}

TEST(DosClock, StampsCompareFromTheYearDownToTheHundredths) {
  const DosDateTime base = at(15, 3, 1993, 10, 30, 8, 42);
  struct Case {
    DosDateTime other;
    int expected;  // base against other
  };
  // Each row differs from the base so that a wrong order of fields would turn the sign.
  const Case cases[] = {
      {base, 0},
      {at(15, 3, 1994, 0, 0, 0, 0), -1},    // a later year outweighs everything below it
      {at(14, 4, 1993, 10, 30, 8, 42), -1},  // the month before the day
      {at(16, 2, 1993, 10, 30, 8, 42), 1},
      {at(15, 3, 1993, 9, 59, 8, 42), 1},    // the hour before the minute
      {at(15, 3, 1993, 10, 30, 9, 0), -1},   // the seconds before the hundredths
      {at(15, 3, 1993, 10, 30, 8, 41), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(COMPARE_DOS_STAMPS(base, c.other), c.expected);
    // Swapping the stamps must flip the sign, and leave 0 for equal ones.
    EXPECT_EQ(COMPARE_DOS_STAMPS(c.other, base), -c.expected);
    EXPECT_EQ(TEST_DOS_STAMPS(base, 3, c.other), c.expected < 0);
  }
  // The base is earlier than 2000, so mode 3 would say true; mode 1 must still say false.
  EXPECT_FALSE(TEST_DOS_STAMPS(base, 1, at(1, 1, 2000, 0, 0, 0, 0)));
}

}  // namespace mrv
