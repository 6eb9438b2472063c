/*
 * Rounds a packed time in place to a quarter hour, then applies the Windows client's end-of-day
 * rule to the rounded value.
 */
#include "store/dates/time_rounding.h"

namespace mrv {

namespace {
int hour_of(HourMinute t) { return t >> 8; }
int minute_of(HourMinute t) { return t & 0xFF; }
bool past_end_of_day(int hour, int minute) { return hour > 24 || (hour == 24 && minute > 0); }
}  // namespace

void ROUND_TIME_DOWN(HourMinute& time, ClientFlavour flavour) {
  const int hour = hour_of(time), minute = minute_of(time) / 15 * 15;
  time = make_hour_minute(hour, minute);
  // Judged after the cut: 24:10 has become 24:00 and stays, while 24:15 goes to 23:00.
  if (flavour == ClientFlavour::kWindows && past_end_of_day(hour, minute)) time = make_hour_minute(23, 0);
}

void ROUND_TIME_UP(HourMinute& time, ClientFlavour flavour) {
  int hour = hour_of(time), minute = minute_of(time);
  // 9:46 gives (3 + 1) * 15 = 60, which the next step carries to 10:00.
  if (minute % 15 != 0) minute = (minute / 15 + 1) * 15;
  if (minute >= 60) {
    minute = 0;
    ++hour;
  }
  time = make_hour_minute(hour, minute);
  if (flavour == ClientFlavour::kWindows && past_end_of_day(hour, minute)) time = make_hour_minute(23, 45);
}

}  // namespace mrv
