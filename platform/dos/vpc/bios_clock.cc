/*
 * Converts between BIOS ticks, times of day and day numbers, and runs a clock on them. The clock
 * keeps a base instant with its tick count and works out the present count from the time elapsed
 * since, scaled by the speed. Updates publish count and date to the machine; setting the ticks or
 * the speed moves the base, and the machine sees the result at the next update.
 */
#include "platform/dos/vpc/bios_clock.h"

#include <ctime>

namespace mrv::vpc {

ClockTime time_of_ticks(std::uint32_t ticks) {
  if (ticks >= kTicksPerDay) ticks = 0;
  // A tick lasts 5 * 65536 / 59659 hundredths, about 5.49, so 18 ticks give 98.87, rounded to 0.99
  // s.
  std::uint64_t scaled = static_cast<std::uint64_t>(ticks) * 5 * 65536;
  std::uint64_t hundredths = scaled / 59659 + (scaled % 59659 >= 29829 ? 1 : 0);
  ClockTime t;
  t.hundredths = static_cast<int>(hundredths % 100);
  std::uint64_t seconds = hundredths / 100;
  t.second = static_cast<int>(seconds % 60);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.hour = static_cast<int>(seconds / 3600);
  return t;
}

// One second is 18.2 ticks and becomes 19, which reads back as 1.04 s.
std::uint32_t ticks_of_time(const ClockTime& t) {
  std::uint64_t hundredths =
      ((static_cast<std::uint64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
  // The first tick at or after the time: the nearest one may lie just before it, and reading the clock back
  // would then give the second before the one set.
  return static_cast<std::uint32_t>((hundredths * 59659 + 5 * 65536 - 1) / (5 * 65536));
}

// Day 0 is Tuesday, 1 January 1980, and day 31 is 1 February.
ClockDate date_of_day_number(std::uint16_t day_number) {
  using namespace std::chrono;
  sys_days d = sys_days(year(1980) / January / 1) + days(day_number);
  year_month_day ymd(d);
  ClockDate out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.weekday = static_cast<int>(weekday(d).c_encoding());
  return out;
}

std::optional<std::uint16_t> day_number_of(int y, int m, int d) {
  using namespace std::chrono;
  year_month_day ymd(year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d)));
  // Impossible dates such as 30 February are refused here. The last day allowed, 31 December 2099,
  // is number 43829 and fits 16 bits.
  if (y < 1980 || y > 2099 || !ymd.ok()) return std::nullopt;
  return static_cast<std::uint16_t>((sys_days(ymd) - sys_days(year(1980) / January / 1)).count());
}

void local_clock_now(std::uint32_t& ticks, std::uint16_t& day_number) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // A leap second, 60, counts as 59.
  ticks = ticks_of_time(ClockTime{tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, 0});
  day_number = day_number_of(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).value_or(0);
}

VirtualClock::VirtualClock(Instant now, std::uint32_t ticks, std::uint16_t day_number)
    : base_(now), base_ticks_(ticks), day_(day_number) {}

std::uint64_t VirtualClock::ticks_at(Instant now) const {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - base_).count();
  if (ns < 0) ns = 0;
  // At real speed this product outgrows 64 bits after about 12 seconds.
  unsigned __int128 elapsed = static_cast<unsigned __int128>(ns) * speed_milli_ * kTicksPerDay;
  return base_ticks_ + static_cast<std::uint64_t>(elapsed / (86400ULL * 1000000000ULL * 1000ULL));
}

void VirtualClock::update(Machine& machine, Instant now) {
  std::uint64_t ticks = ticks_at(now);
  bool passed_midnight = false;
  if (ticks >= kTicksPerDay) {
    // A fast clock can pass several midnights between two updates; each moves the date on.
    while (ticks >= kTicksPerDay) {
      ticks -= kTicksPerDay;
      ++day_;
    }
    passed_midnight = true;
    // Without the new base the next update would count the same midnight again.
    base_ = now;
    base_ticks_ = ticks;
  }
  // The count before the flag: a reader that takes the flag first never sees it with the day before's count.
  atomic_word(machine.bda().tick_count).store(static_cast<std::uint32_t>(ticks), std::memory_order_release);
  atomic_word(machine.dos().day_number).store(day_, std::memory_order_release);
  if (passed_midnight) atomic_byte(machine.bda().midnight_flag).store(1, std::memory_order_release);
}

void VirtualClock::set_ticks(Instant now, std::uint32_t ticks) {
  base_ = now;
  base_ticks_ = ticks;
}

void VirtualClock::set_speed(Instant now, std::uint32_t milli) {
  // The ticks so far are counted at the old speed and from the old base, so this comes before both
  // change.
  base_ticks_ = ticks_at(now);
  base_ = now;
  // A speed of 0 becomes 1, a thousandth of real time.
  speed_milli_ = milli == 0 ? 1 : milli;
}

}  // namespace mrv::vpc
