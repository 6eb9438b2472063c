/*
 * Checks delays against the host's clock, with a waiting key faked by moving the keyboard ring's
 * tail pointer, and checks calibration through the values it leaves in rt.control. Tones are
 * judged by the machine's speaker log and the divisor that reached the timer.
 */
#include "dos/runtime/services/delay_sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "dos/runtime/base/runtime_test_support.h"

namespace mrv::rt {
namespace {

class DelaySoundTest : public testing::RuntimeTest {
 protected:
  void key_waits(bool waits) {
    vpc::BiosDataArea& bda = machine().bda();
    // Equal pointers mean an empty ring. A key takes two bytes, so a tail 2 ahead of the head is
    // one key waiting.
    bda.kbd_tail = static_cast<std::uint16_t>(bda.kbd_head + (waits ? 2 : 0));
  }
  // The speaker log from the event given on: hertz, 0 for silence.
  std::vector<std::uint32_t> tones_since(std::uint32_t first) {
    const vpc::ControlArea& c = machine().control();
    std::vector<std::uint32_t> out;
    // The count runs on while the log is a ring, so the event number is reduced to a slot.
    for (std::uint32_t n = first; n < c.speaker_count; ++n) out.push_back(c.speaker[n % vpc::kSpeakerEvents].hertz);
    return out;
  }
};

TEST_F(DelaySoundTest, ADelayRunsItsMilliseconds) {
  Runtime& rt = runtime();
  key_waits(false);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DELAY_OR_KEY(rt, 30), 0);
  // Only a lower bound is checked, since a busy host may sleep longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(DelaySoundTest, AWaitingKeyEndsTheDelayWithTheFullCount) {
  Runtime& rt = runtime();
  key_waits(true);
  EXPECT_EQ(DELAY_OR_KEY(rt, 5000), 5000);
  EXPECT_EQ(DELAY_OR_KEY(rt, 0), 0);
}

TEST_F(DelaySoundTest, AnOddDelaySpeedAtCalibrationMakesDelaysIgnoreKeys) {
  struct Case {
    std::uint16_t speed_before;
    bool watches;
  };
  for (const Case& c : {Case{160, true}, Case{161, false}, Case{1, false}}) {
    // Fetched in each pass because every case needs a calibration, and CALIBRATE_DELAY returns at
    // once when delay_calibrated is set.
    Runtime& rt = runtime();
    rt.control.delays_watch_keys = true;
    rt.control.delay_speed = c.speed_before;
    CALIBRATE_DELAY(rt);
    EXPECT_GE(rt.control.delay_speed, 1);
    EXPECT_EQ(rt.control.delays_watch_keys, c.watches) << c.speed_before;
    key_waits(true);
    // The key is there from the start, so a watching delay returns all 20 and one that ignores
    // keys runs down to 0.
    EXPECT_EQ(DELAY_OR_KEY(rt, 20), c.watches ? 20 : 0);
    key_waits(false);
  }
}

TEST_F(DelaySoundTest, CalibrationRunsOnce) {
  Runtime& rt = runtime();
  rt.control.delay_speed = 160;
  CALIBRATE_DELAY(rt);
  // An odd value: a second calibration would replace it and turn key watching off, and the checks
  // below would notice both.
  rt.control.delay_speed = 1;
  CALIBRATE_DELAY(rt);
  EXPECT_EQ(rt.control.delay_speed, 1);
  EXPECT_TRUE(rt.control.delays_watch_keys);
}

TEST_F(DelaySoundTest, AStoppedClockGivesTheFallbackSpeed) {
  Runtime& rt = runtime();
  // Nothing advances a test machine's tick count.
  CALIBRATE_DELAY(rt);
  // The wait for a new tick gives up after its limit of passes and stores the fixed value.
  EXPECT_EQ(rt.control.delay_speed, 896);
}

TEST_F(DelaySoundTest, ATonePlaysAndStopsInTheSpeakerLog) {
  struct Case {
    std::uint16_t hertz;
    std::uint16_t divisor;
    std::uint32_t logged;
  };
  Runtime& rt = runtime();
  key_waits(false);
  // The logged pitch is worked back from the whole-number divisor: 7000 Hz gives 1193181 / 170 =
  // 7018. Divisor 0 counts as 65536 in the timer, about 18 Hz.
  for (const Case& c : {Case{2000, 596, 2001}, Case{7000, 170, 7018}, Case{19, 62799, 19}, Case{18, 0, 18}}) {
    const std::uint32_t first = machine().control().speaker_count;
    SOUND_TONE(rt, c.hertz, 5);
    EXPECT_EQ(machine().control().pit2_divisor, c.divisor) << c.hertz;
    EXPECT_EQ(tones_since(first), (std::vector<std::uint32_t>{c.logged, 0})) << c.hertz;
    EXPECT_EQ(machine().control().port61 & 3, 0);
  }
}

}  // namespace
}  // namespace mrv::rt
