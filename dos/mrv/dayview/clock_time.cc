/*
 * Splits a packed time into hour and minute, converts the hour as the clock option asks and passes
 * both on for formatting.
 */
#include "dos/mrv/dayview/clock_time.h"

#include "dos/ui/screen/main_screen.h"

namespace mrv::dos::ui {

bool CONVERT_TO_12_HOUR(HourMinute time, HourMinute& result, bool hours24) {
  int hour = time >> 8;
  const int minute = time & 0xFF;
  // Packed 0x0D1E is 13:30; on the 12-hour clock it becomes 1:30 with false returned.
  const bool before_noon = hour < 12 || hour == 24;
  if (!hours24) {
    if (hour > 12 && hour < 24) hour -= 12;
    else if (hour == 0 || hour == 24) hour = 12;
  }
  result = make_hour_minute(hour, minute);
  return before_noon;
}

void WRITE_CLOCK_TIME(Client& client, HourMinute time) {
  HourMinute shown = 0;
  const bool morning = CONVERT_TO_12_HOUR(time, shown, client.run.hours24);
  FORMAT_TIME_TEXT(client, static_cast<std::uint8_t>(shown >> 8), static_cast<std::uint8_t>(shown & 0xFF), morning);
}

}  // namespace mrv::dos::ui
