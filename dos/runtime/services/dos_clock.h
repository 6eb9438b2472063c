// The clock as the DOS programs read it: the time and date from DOS, the BIOS tick count and the time of day it
// gives, day numbers (days since 1 January 1980, for the years 1980 to 2099), seconds since 1970 with the
// library's time-zone hours added to the hour, and the fields of a DOS directory time stamp.
#pragma once

#include <cstdint>

#include "dos/runtime/services/dos_services.h"
#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// DOS order: hundredths, seconds, minutes, hours.
struct DosTime {
  std::uint8_t hundredths = 0;
  std::uint8_t seconds = 0;
  std::uint8_t minutes = 0;
  std::uint8_t hours = 0;
};
static_assert(sizeof(DosTime) == 4);
// Day, month, the full year.
using DosDate = DosDateRecord;
static_assert(sizeof(DosDate) == 4);
struct DosDateTime {
  DosTime time;
  DosDate date;
};
static_assert(sizeof(DosDateTime) == 8);

void GET_SYSTEM_TIME(Runtime& rt, DosTime& time);
// The day of the week (0 = Sunday).
std::uint8_t GET_SYSTEM_DATE(Runtime& rt, DosDate& date);
std::uint8_t GET_SYSTEM_DATE_TIME(Runtime& rt, DosDateTime& date_time);
// Both words of the BIOS tick count together.
std::uint32_t GET_TICK_COUNT(Runtime& rt);
void GET_TICK_TIME(Runtime& rt, DosTime& time);
// A count of a day or more is midnight.
void TICKS_TO_DOS_TIME(std::uint32_t ticks, DosTime& time);
// -1 outside the years 1980 to 2099 (and for a month outside 1 to 12).
std::int32_t DATE_TO_DAY_NUMBER(const DosDate& date);
// Hundredths are ignored.
std::uint32_t DATE_TIME_TO_SECONDS(const Runtime& rt, const DosDateTime& date_time);
void UNPACK_FILE_DATE_TIME(std::uint16_t packed_time, std::uint16_t packed_date, DosDateTime& date_time);

}  // namespace mrv::rt
