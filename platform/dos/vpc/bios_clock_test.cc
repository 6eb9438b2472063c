/*
 * Checks the conversions between BIOS ticks, times of day, day numbers and dates, then the running
 * virtual clock. The fixture's tests pass made-up instants to a VirtualClock, so days go by
 * without waiting, and read the outcome from the machine, where update leaves the tick count,
 * midnight flag and day number.
 */
#include "platform/dos/vpc/bios_clock.h"

#include <gtest/gtest.h>

namespace mrv::vpc {
namespace {

TEST(BiosClockTest, TicksBecomeTheTimeOfDayWithTheBiosRounding) {
  struct Case {
    std::uint32_t ticks;
    ClockTime time;
  };
  // 18 ticks of about 54.9 ms make 98.9 hundredths and come out as 99, so the value is not simply
  // cut off. 786520 is half of the 1573040 ticks in a BIOS day, hence noon.
  const Case cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {0, 0, 0, 5}},
      {18, {0, 0, 0, 99}},
      {kTicksPerDay - 1, {23, 59, 59, 94}},
      {kTicksPerDay, {0, 0, 0, 0}},  // a full day counts as midnight
      {kTicksPerDay + 100, {0, 0, 0, 0}},
      {786520, {12, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ClockTime t = time_of_ticks(c.ticks);
    EXPECT_EQ(t.hour, c.time.hour) << c.ticks;
    EXPECT_EQ(t.minute, c.time.minute) << c.ticks;
    EXPECT_EQ(t.second, c.time.second) << c.ticks;
    EXPECT_EQ(t.hundredths, c.time.hundredths) << c.ticks;
  }
}

TEST(BiosClockTest, TimeToTicksAndBackKeepsTheSecond) {
  for (int h : {0, 9, 12, 23}) {
    for (int s = 0; s < 60; ++s) {
      // Hundredths stay unchecked because a tick is coarser than that. Rounding down to a tick
      // could lose the second: 1 s is 18.2 ticks, and 18 ticks read back as 0.99 s.
      ClockTime t = time_of_ticks(ticks_of_time(ClockTime{h, 59, s, 0}));
      EXPECT_EQ(t.hour, h);
      EXPECT_EQ(t.minute, 59);
      EXPECT_EQ(t.second, s);
    }
  }
}

TEST(BiosClockTest, DayNumbersCountFrom1980AndStopAt2099) {
  EXPECT_EQ(day_number_of(1980, 1, 1), 0);
  EXPECT_EQ(day_number_of(1980, 2, 29), 59);
  EXPECT_EQ(day_number_of(1980, 3, 1), 60);
  EXPECT_EQ(day_number_of(1981, 1, 1), 366);
  EXPECT_EQ(day_number_of(1984, 1, 1), 1461);
  // Day 0 is a valid answer, so a refused date shows as an empty result, not as a number.
  EXPECT_FALSE(day_number_of(1979, 12, 31));
  EXPECT_FALSE(day_number_of(2100, 1, 1));
  EXPECT_FALSE(day_number_of(1981, 2, 29));
  ClockDate d = date_of_day_number(*day_number_of(2099, 12, 31));
  EXPECT_EQ(d.year, 2099);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
  EXPECT_EQ(date_of_day_number(0).weekday, 2);  // 1 January 1980 was a Tuesday
}

class VirtualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { power_on(machine_, 0, 100); }
  Machine machine_ = Machine::create_private();
  VirtualClock::Instant t0_{};
};

TEST_F(VirtualClockTest, SetTo235958RollsOverMidnightTwoSecondsLater) {
  VirtualClock clock(t0_, 0, 100);
  clock.set_ticks(t0_, ticks_of_time(ClockTime{23, 59, 58, 0}));
  clock.update(machine_, t0_ + std::chrono::milliseconds(1500));
  EXPECT_EQ(machine_.bda().midnight_flag, 0);
  EXPECT_EQ(machine_.dos().day_number, 100);
  // 2.5 s after 23:59:58 is half a second past midnight, about 9 ticks into day 101.
  clock.update(machine_, t0_ + std::chrono::milliseconds(2500));
  EXPECT_EQ(machine_.bda().midnight_flag, 1);
  EXPECT_EQ(machine_.dos().day_number, 101);
  EXPECT_LT(machine_.bda().tick_count.get(), 20u);
}

TEST_F(VirtualClockTest, SpeedMultipliesTheTicksFromTheMomentItIsSet) {
  VirtualClock clock(t0_, 1000, 100);
  clock.update(machine_, t0_ + std::chrono::seconds(10));
  std::uint32_t real = machine_.bda().tick_count;
  EXPECT_EQ(real, 1000u + 182);
  // Speed is in thousandths: 10000 is tenfold, so one second now adds the 182 ticks that took ten
  // before.
  clock.set_speed(t0_ + std::chrono::seconds(10), 10000);
  clock.update(machine_, t0_ + std::chrono::seconds(11));
  EXPECT_EQ(machine_.bda().tick_count.get(), real + 182);
}

TEST_F(VirtualClockTest, SeveralDaysAtHighSpeedMoveTheDateOnEachTime) {
  VirtualClock clock(t0_, 0, 100);
  clock.set_speed(t0_, 86400u * 1000u);  // a day a second
  // One update crosses three midnights; the day number moves by three, but the flag is set to 1
  // and does not count them.
  clock.update(machine_, t0_ + std::chrono::milliseconds(3500));
  EXPECT_EQ(machine_.dos().day_number, 103);
  EXPECT_EQ(machine_.bda().midnight_flag, 1);
}

}  // namespace
}  // namespace mrv::vpc
