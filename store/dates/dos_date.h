// Dates and times in the records of the shared files.
#pragma once

#include <cstdint>

#include "platform/common/le.h"

namespace mrv {

struct DosDate {
  std::uint8_t day;
  std::uint8_t month;
  le16 year;  // the full year
};
static_assert(sizeof(DosDate) == 4);

struct DosTime {
  std::uint8_t hundredths;
  std::uint8_t seconds;
  std::uint8_t minute;
  std::uint8_t hour;
};
static_assert(sizeof(DosTime) == 4);

struct DosDateTime {
  DosTime time;
  DosDate date;
};
static_assert(sizeof(DosDateTime) == 8);

// Hour in the high byte, minute in the low byte.
using HourMinute = std::uint16_t;
constexpr HourMinute make_hour_minute(int hour, int minute) {
  return static_cast<HourMinute>((hour << 8) | minute);
}

inline bool operator==(const DosDate& a, const DosDate& b) {
  return a.day == b.day && a.month == b.month && a.year.get() == b.year.get();
}

}  // namespace mrv
