// The speaker heard on the host: a tone that a program starts (a beep, a two-tone, a melody) rings the
// terminal bell, at most once in a while, so that a burst of tones is one bell rather than a rattle. The
// machine's speaker log stays the record of every tone; the bell follows it and never changes it.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

class SpeakerBell {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kQuietGap = std::chrono::milliseconds(400);

  explicit SpeakerBell(const Machine& machine);
  // Whether to ring now: a tone began since the last look, sound is on, and the last bell is long enough ago.
  bool due(const Machine& machine, Clock::time_point now);

 private:
  std::uint32_t seen_ = 0;
  Clock::time_point last_{};
  bool rung_ = false;
};

}  // namespace mrv::vpc
