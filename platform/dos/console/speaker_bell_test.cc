/*
 * Leads one SpeakerBell through a growing speaker log, with the time passed in so that nothing
 * waits. Each due() call uses up the events before it, so the steps depend on their order.
 */
#include "platform/dos/console/speaker_bell.h"

#include <gtest/gtest.h>

#include "platform/dos/vpc/ports.h"

namespace mrv::vpc {
namespace {

using namespace std::chrono_literals;

TEST(SpeakerBell, RingsForATwoToneOnceAndNotForSilence) {
  Machine m = Machine::create_private();
  power_on(m, 0, 0);
  SpeakerBell bell(m);
  auto t = SpeakerBell::Clock::now();
  EXPECT_FALSE(bell.due(m, t)) << "nothing played";
  log_speaker(m, 0);
  EXPECT_FALSE(bell.due(m, t)) << "the speaker switched off is no tone";
  for (std::uint32_t hertz : {2000u, 7000u, 0u}) log_speaker(m, hertz);
  EXPECT_TRUE(bell.due(m, t));
  EXPECT_FALSE(bell.due(m, t)) << "the same tones ring once";
  speaker_beep(m);
  EXPECT_FALSE(bell.due(m, t + SpeakerBell::kQuietGap / 2)) << "too soon after the last bell";
  // The refused call used up the previous beep, so a fresh one is needed.
  speaker_beep(m);
  EXPECT_TRUE(bell.due(m, t + SpeakerBell::kQuietGap));
  m.control().sound_setting = static_cast<std::uint8_t>(SoundSetting::kOff);
  speaker_beep(m);
  EXPECT_FALSE(bell.due(m, t + 10 * SpeakerBell::kQuietGap)) << "sound off";
}

}  // namespace
}  // namespace mrv::vpc
