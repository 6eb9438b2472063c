/*
 * Tests the four-hour limit, with its message caught by a scripted UI, and the decoding of alarm
 * bytes.
 */
#include "store/dates/lead_time.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

constexpr HourMinute hm(int h, int m) { return make_hour_minute(h, m); }

// Exactly 4:00 is kept without a message; 4:05 is the smallest case here that is cut.
TEST(LimitLeadTime, CutsAnythingAboveFourHoursAndSaysSo) {
  const struct {
    HourMinute given;
    HourMinute kept;
    bool changed;
  } cases[] = {
      {hm(4, 0), hm(4, 0), false}, {hm(3, 59), hm(3, 59), false}, {hm(0, 0), hm(0, 0), false},
      {hm(4, 5), hm(4, 0), true},  {hm(5, 0), hm(4, 0), true},    {hm(23, 30), hm(4, 0), true},
  };
  for (const auto& c : cases) {
    // A fresh UI for each row, so the message count starts at 0.
    ScriptedUi ui;
    HourMinute t = c.given;
    EXPECT_EQ(LIMIT_LEAD_TIME(ui, t), c.changed) << (c.given >> 8) << ':' << (c.given & 0xFF);
    EXPECT_EQ(t, c.kept);
    ASSERT_EQ(ui.count("message"), c.changed ? 1 : 0);
    if (c.changed) {
      EXPECT_EQ(ui.last("message")->text, "Lead time must be less than 4 hours. ");
    }
  }
}

// 1 is a lead time of 0 minutes, an alarm at the start, and shares its result with 255. 241 gives
// the full 4:00. With a default of none, 91 gives 0:00 too.
TEST(DecodeLeadTime, ReadsTheAlarmByte) {
  const HourMinute fifteen = hm(0, 15), none = hm(255, 0);
  const struct {
    std::uint8_t alarm;
    HourMinute default_lead;
    HourMinute lead;
  } cases[] = {
      {91, fifteen, hm(1, 30)}, {1, fifteen, hm(0, 0)}, {0, fifteen, fifteen}, {255, fifteen, hm(0, 0)},
      {241, fifteen, hm(4, 0)}, {0, none, hm(0, 0)},    {91, none, hm(0, 0)},  {61, fifteen, hm(1, 0)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DECODE_LEAD_TIME(c.alarm, c.default_lead), c.lead) << int(c.alarm) << " / " << c.default_lead;
}

}  // namespace
}  // namespace mrv
