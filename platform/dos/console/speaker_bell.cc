#include "platform/dos/console/speaker_bell.h"

namespace mrv::vpc {

SpeakerBell::SpeakerBell(const Machine& machine) : seen_(atomic_word(machine.control().speaker_count).load()) {}

bool SpeakerBell::due(const Machine& machine, Clock::time_point now) {
  ControlArea& c = machine.control();
  std::uint32_t n = atomic_word(c.speaker_count).load(std::memory_order_acquire);
  bool tone = false;
  // Events the ring has overwritten since are lost to the bell too; the newest are enough.
  for (std::uint32_t i = n - seen_ > kSpeakerEvents ? n - kSpeakerEvents : seen_; i != n; ++i)
    tone = tone || c.speaker[i % kSpeakerEvents].hertz != 0;
  seen_ = n;
  if (!tone || static_cast<SoundSetting>(c.sound_setting) == SoundSetting::kOff) return false;
  if (rung_ && now - last_ < kQuietGap) return false;
  rung_ = true;
  last_ = now;
  return true;
}

}  // namespace mrv::vpc
