/*
 * Splits the system time into local date and time fields, taking seconds and hundredths from one
 * reading so that they belong together.
 */
#include "store/base/clock.h"

#include <chrono>
#include <ctime>

namespace mrv {

DosDateTime SystemClock::now() const {
  auto tp = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(tp);
  // The milliseconds within the second, cut down to hundredths: 987 gives 98.
  auto centis = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000 / 10;
  std::tm tm{};
  localtime_r(&secs, &tm);
  DosDateTime t{};
  t.time.hundredths = static_cast<std::uint8_t>(centis);
  // A leap second may be reported as 60 and is held at 59.
  t.time.seconds = static_cast<std::uint8_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  t.time.minute = static_cast<std::uint8_t>(tm.tm_min);
  t.time.hour = static_cast<std::uint8_t>(tm.tm_hour);
  t.date.day = static_cast<std::uint8_t>(tm.tm_mday);
  // std::tm counts months from 0 and years from 1900.
  t.date.month = static_cast<std::uint8_t>(tm.tm_mon + 1);
  t.date.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
  return t;
}

}  // namespace mrv
