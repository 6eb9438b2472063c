/*
 * Reads time and date through DOS calls or from the BIOS tick count, and converts between DOS
 * fields, ticks, day numbers, seconds since 1970 and the packed stamps of files. The readers fill
 * structures owned by the caller. DATE_TIME_TO_SECONDS builds on DATE_TO_DAY_NUMBER, which counts
 * from 1980.
 */
#include "dos/runtime/services/dos_clock.h"

#include "dos/runtime/services/interrupt_calls.h"
#include "platform/dos/vpc/bios_clock.h"

namespace mrv::rt {

namespace {

constexpr std::uint8_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Ten years of 365 days and the leap days of 1972 and 1976.
constexpr std::int32_t kDaysFrom1970To1980 = 3652;

}  // namespace

void GET_SYSTEM_TIME(Runtime& rt, DosTime& time) {
  vpc::Registers r{};
  // Function 2Ch returns hours and minutes in CH and CL, seconds and hundredths in DH and DL.
  r.ax = 0x2C00;
  RAISE_INTERRUPT(rt, 0x21, r);
  time.hundredths = static_cast<std::uint8_t>(r.dx & 0xFF);
  time.seconds = static_cast<std::uint8_t>(r.dx >> 8);
  time.minutes = static_cast<std::uint8_t>(r.cx & 0xFF);
  time.hours = static_cast<std::uint8_t>(r.cx >> 8);
}

std::uint8_t GET_SYSTEM_DATE(Runtime& rt, DosDate& date) {
  return static_cast<std::uint8_t>(GET_DOS_DATE(rt, date) & 0xFF);
}

std::uint8_t GET_SYSTEM_DATE_TIME(Runtime& rt, DosDateTime& date_time) {
  GET_SYSTEM_TIME(rt, date_time.time);
  return GET_SYSTEM_DATE(rt, date_time.date);
}

std::uint32_t GET_TICK_COUNT(Runtime& rt) { return vpc::atomic_word(rt.machine.bda().tick_count).load(); }

void GET_TICK_TIME(Runtime& rt, DosTime& time) { TICKS_TO_DOS_TIME(GET_TICK_COUNT(rt), time); }

void TICKS_TO_DOS_TIME(std::uint32_t ticks, DosTime& time) {
  const vpc::ClockTime t = vpc::time_of_ticks(ticks);
  time.hundredths = static_cast<std::uint8_t>(t.hundredths);
  time.seconds = static_cast<std::uint8_t>(t.second);
  time.minutes = static_cast<std::uint8_t>(t.minute);
  time.hours = static_cast<std::uint8_t>(t.hour);
}

// Day 0 is 1 January 1980; a year outside 1980 to 2099 or a month outside 1 to 12 gives -1. The
// day of the month is not checked.
std::int32_t DATE_TO_DAY_NUMBER(const DosDate& date) {
  const int y = date.year - 1980;
  if (y < 0 || y > 119 || date.month < 1 || date.month > 12) return -1;
  // Enough for this range, since 2000 is a leap year and 2100 lies outside.
  const bool leap = y % 4 == 0;
  // The day counts from 1, and in common years that extra 1 makes up for a leap day y / 4 misses;
  // in leap years it is taken off at the end. 1 January 1981 gives 365 + 0 + 1 = 366, and 1 March
  // 1984 gives 1460 + 1 + 1 + 31 + 29 - 1 = 1521.
  std::int32_t days = 365 * y + y / 4 + date.day;
  for (int m = 1; m < date.month; ++m) days += kMonthLengths[m - 1] + (m == 2 && leap ? 1 : 0);
  return leap ? days - 1 : days;
}

std::uint32_t DATE_TIME_TO_SECONDS(const Runtime& rt, const DosDateTime& date_time) {
  const std::int64_t days = DATE_TO_DAY_NUMBER(date_time.date) + kDaysFrom1970To1980;
  // May go below 0 or above 23; the signed 64-bit sum below carries that into the neighbouring
  // day. With a zone of 5, midnight on 1 January 1980 becomes 315532800 + 18000.
  const std::int64_t hours = date_time.time.hours + rt.control.time_zone_hours;
  return static_cast<std::uint32_t>(days * 86400 + (hours * 60 + date_time.time.minutes) * 60 +
                                    date_time.time.seconds);
}

void UNPACK_FILE_DATE_TIME(std::uint16_t packed_time, std::uint16_t packed_date, DosDateTime& date_time) {
  date_time.time.hundredths = 0;
  // Five bits hold the seconds in steps of two. 0x6C4F unpacks to 13:34:30.
  date_time.time.seconds = static_cast<std::uint8_t>((packed_time & 0x1F) * 2);
  date_time.time.minutes = static_cast<std::uint8_t>((packed_time >> 5) & 0x3F);
  date_time.time.hours = static_cast<std::uint8_t>(packed_time >> 11);
  date_time.date.day = static_cast<std::uint8_t>(packed_date & 0x1F);
  // Fields are not checked: a packed date of 0 gives month 0, for which DATE_TO_DAY_NUMBER answers
  // -1.
  date_time.date.month = static_cast<std::uint8_t>((packed_date >> 5) & 0x0F);
  date_time.date.year = static_cast<std::uint16_t>((packed_date >> 9) + 1980);
}

}  // namespace mrv::rt
