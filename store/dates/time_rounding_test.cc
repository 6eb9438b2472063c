/*
 * Tests rounding both ways for the two client flavours from shared tables, and the conversion
 * between times and quarter-hour slots.
 */
#include "store/dates/time_rounding.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

// One input with the result expected for each flavour; the two differ just where the rounded time
// is past 24:00.
struct RoundCase {
  HourMinute time;
  HourMinute windows;
  HourMinute dos;
};

std::string text(HourMinute t) { return std::to_string(t >> 8) + ":" + std::to_string(t & 0xFF); }

constexpr HourMinute hm(int h, int m) { return make_hour_minute(h, m); }

// 23:50 rounds to 24:00, a valid end in both flavours. 24:10 rounds to 24:15, which Windows brings
// back to 23:45 and DOS keeps.
TEST(RoundTimeUp, ToTheNextQuarterHourAndBackIntoTheDay) {
  const RoundCase cases[] = {
      {hm(9, 50), hm(10, 0), hm(10, 0)},   {hm(9, 45), hm(9, 45), hm(9, 45)},    {hm(9, 1), hm(9, 15), hm(9, 15)},
      {hm(9, 46), hm(10, 0), hm(10, 0)},   {hm(0, 0), hm(0, 0), hm(0, 0)},       {hm(23, 50), hm(24, 0), hm(24, 0)},
      {hm(24, 0), hm(24, 0), hm(24, 0)},   {hm(24, 10), hm(23, 45), hm(24, 15)}, {hm(24, 50), hm(23, 45), hm(25, 0)},
      {hm(25, 5), hm(23, 45), hm(25, 15)},
  };
  for (const auto& c : cases) {
    HourMinute t = c.time;
    // Called without a flavour, which also checks that Windows is the default.
    ROUND_TIME_UP(t);
    EXPECT_EQ(t, c.windows) << text(c.time) << " gave " << text(t);
    // The call above changed t in place, so the input is set again.
    t = c.time;
    ROUND_TIME_UP(t, ClientFlavour::kDos);
    EXPECT_EQ(t, c.dos) << text(c.time) << " gave " << text(t) << " (DOS)";
  }
}

// 24:10 is cut to 24:00 and stays in both flavours; 24:15 is still past the end, so Windows makes
// it 23:00.
TEST(RoundTimeDown, ToTheQuarterHourAndBackIntoTheDay) {
  const RoundCase cases[] = {
      {hm(9, 50), hm(9, 45), hm(9, 45)}, {hm(9, 14), hm(9, 0), hm(9, 0)},    {hm(23, 59), hm(23, 45), hm(23, 45)},
      {hm(24, 0), hm(24, 0), hm(24, 0)}, {hm(24, 10), hm(24, 0), hm(24, 0)}, {hm(24, 15), hm(23, 0), hm(24, 15)},
      {hm(25, 5), hm(23, 0), hm(25, 0)},
  };
  for (const auto& c : cases) {
    HourMinute t = c.time;
    ROUND_TIME_DOWN(t);
    EXPECT_EQ(t, c.windows) << text(c.time) << " gave " << text(t);
    t = c.time;
    ROUND_TIME_DOWN(t, ClientFlavour::kDos);
    EXPECT_EQ(t, c.dos) << text(c.time) << " gave " << text(t) << " (DOS)";
  }
}

// 10:14 is still in slot 40, which starts at 10:00; 10:15 opens slot 41, and slot_time turns 41
// back into 10:15.
TEST(TimeToSlot, CountsQuarterHoursWithTheEndOfTheDayAt96) {
  EXPECT_EQ(TIME_TO_SLOT(hm(0, 0)), 0);
  EXPECT_EQ(TIME_TO_SLOT(hm(10, 14)), 40);
  EXPECT_EQ(TIME_TO_SLOT(hm(10, 15)), 41);
  EXPECT_EQ(TIME_TO_SLOT(hm(24, 0)), 96);
  EXPECT_EQ(slot_time(41), hm(10, 15));
}

}  // namespace
}  // namespace mrv
