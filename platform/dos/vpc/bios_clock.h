// The machine's clock: the BIOS tick count (1573040 ticks a day) with its midnight flag, and the date the kernel
// keeps as a day number. The host advances it from the real clock, or from a time and speed a test sets.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

struct ClockTime {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
struct ClockDate {
  int year = 1980, month = 1, day = 1;
  int weekday = 2;  // 0 = Sunday
};

// Hundredths since midnight rounded from the ticks (a full day or more counts as midnight).
ClockTime time_of_ticks(std::uint32_t ticks);
std::uint32_t ticks_of_time(const ClockTime& t);
ClockDate date_of_day_number(std::uint16_t day_number);
// Days since 1 January 1980; nullopt outside 1980 to 2099.
std::optional<std::uint16_t> day_number_of(int year, int month, int day);

// The local time of the host now, as ticks and a day number.
void local_clock_now(std::uint32_t& ticks, std::uint16_t& day_number);

class VirtualClock {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  VirtualClock(Instant now, std::uint32_t ticks, std::uint16_t day_number);

  // Writes the tick count for `now`; on passing midnight sets the midnight flag and moves the date on.
  void update(Machine& machine, Instant now);
  void set_ticks(Instant now, std::uint32_t ticks);
  void set_day(std::uint16_t day_number) { day_ = day_number; }
  // Speed in thousandths of real time (1000 = real time).
  void set_speed(Instant now, std::uint32_t milli);
  std::uint32_t speed() const { return speed_milli_; }

 private:
  std::uint64_t ticks_at(Instant now) const;
  Instant base_;
  std::uint64_t base_ticks_;
  std::uint16_t day_;
  std::uint32_t speed_milli_ = 1000;
};

}  // namespace mrv::vpc
