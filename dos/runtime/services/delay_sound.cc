/*
 * Times delays against the host's steady clock while polling the BIOS keyboard ring, and drives
 * the speaker through the timer and port 61h. CALIBRATE_DELAY and DELAY_OR_KEY meet in rt.control:
 * the first may clear delays_watch_keys, which the second reads on each poll.
 */
#include "dos/runtime/services/delay_sound.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/dos/vpc/ports.h"

namespace mrv::rt {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kGiveUpPasses = 20 * 65536;
constexpr std::uint16_t kUncalibratedSpeed = 896;
// The largest product that, divided by 3680, still fits 16 bits: it gives 65535.
constexpr std::uint64_t kMostPassesTimes67 = 3680ULL * 65536 - 1;
constexpr std::uint32_t kTimerHertz = 1193181;

bool key_waiting(Runtime& rt) {
  const vpc::BiosDataArea& bda = rt.machine.bda();
  return bda.kbd_head != bda.kbd_tail;
}

std::uint32_t tick_word(Runtime& rt) { return vpc::atomic_word(rt.machine.bda().tick_count).load(); }

}  // namespace

std::uint16_t DELAY_OR_KEY(Runtime& rt, std::uint16_t milliseconds) {
  Clock::time_point end_of_millisecond = Clock::now();
  for (std::uint16_t left = milliseconds; left > 0; --left) {
    // Counted from the previous deadline, not from now, so oversleeping does not add up over the
    // delay.
    end_of_millisecond += std::chrono::milliseconds(1);
    for (;;) {
      // Tested before the clock, so a key already waiting returns the full count.
      if (rt.control.delays_watch_keys && key_waiting(rt)) return left;
      const Clock::time_point now = Clock::now();
      if (now >= end_of_millisecond) break;
      // Sleeps are capped so that a key is noticed within the millisecond.
      std::this_thread::sleep_for(std::min<Clock::duration>(end_of_millisecond - now, std::chrono::microseconds(250)));
    }
  }
  return 0;
}

void CALIBRATE_DELAY(Runtime& rt) {
  ControlWords& c = rt.control;
  if (c.delay_calibrated) return;
  c.delay_calibrated = true;
  // Must be read before delay_speed is overwritten below.
  const bool ignore_keys = (c.delay_speed & 1) != 0;
  // Waits for a tick to begin, so that the count that follows spans one from its start.
  const std::uint32_t start = tick_word(rt);
  std::uint32_t passes = 0;
  while (tick_word(rt) == start && passes < kGiveUpPasses) ++passes;
  if (passes >= kGiveUpPasses) {
    c.delay_speed = kUncalibratedSpeed;
  } else {
    const std::uint32_t tick = tick_word(rt);
    std::uint64_t counted = 0;
    while (tick_word(rt) == tick && counted * 67 < kMostPassesTimes67) ++counted;
    // The loop can overshoot the limit by one step, hence the min. A count of 100000 gives 6700000
    // / 3680 = 1820.
    const std::uint64_t product = std::min(counted * 67, kMostPassesTimes67);
    c.delay_speed = static_cast<std::uint16_t>(std::max<std::uint64_t>(product / 3680, 1));
  }
  if (ignore_keys) c.delays_watch_keys = false;
}

void SPEAKER_ON(Runtime& rt, std::uint16_t hertz) {
  // 19 Hz gives 62799; 18 Hz would give 66287, too large for 16 bits. The test also keeps 0 out of
  // the division.
  const std::uint16_t divisor = hertz >= 19 ? static_cast<std::uint16_t>(kTimerHertz / hertz) : 0;
  vpc::port_out(rt.machine, 0x43, 0xB6);
  // Command 0xB6 makes the timer expect the low byte first, then the high byte.
  vpc::port_out(rt.machine, 0x42, static_cast<std::uint8_t>(divisor & 0xFF));
  vpc::port_out(rt.machine, 0x42, static_cast<std::uint8_t>(divisor >> 8));
  // Only the two speaker bits are set; the port's other bits are written back as read.
  vpc::port_out(rt.machine, 0x61, static_cast<std::uint8_t>(vpc::port_in(rt.machine, 0x61) | 0x03));
}

void SPEAKER_OFF(Runtime& rt) {
  vpc::port_out(rt.machine, 0x61, static_cast<std::uint8_t>(vpc::port_in(rt.machine, 0x61) & ~0x03));
}

void SOUND_TONE(Runtime& rt, std::uint16_t hertz, std::uint16_t milliseconds) {
  SPEAKER_ON(rt, hertz);
  // A key cuts the tone short, and the speaker is switched off either way.
  DELAY_OR_KEY(rt, milliseconds);
  SPEAKER_OFF(rt);
}

}  // namespace mrv::rt
