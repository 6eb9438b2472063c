// The BIOS keyboard ring in the BIOS data area (16 words between 0x41E and 0x43E, head and tail offsets in
// segment 0x40). Writers (the host's keyboard handler, int 16h function 05h) and readers in other processes
// change it one at a time under the ring lock; head and tail are published atomically, so a program may also
// compare them without the lock, as the BIOS delay loops do. A writer that died holding the lock leaves at
// worst head or tail out of place: the next taker puts an unsound ring back to empty.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

// The ring lock, with its repair.
class RingLock {
 public:
  explicit RingLock(Machine& machine);

 private:
  SharedLock lock_;
};

// False when the ring is full (the BIOS beeps and drops the key).
bool push_key(Machine& machine, std::uint16_t word);
std::optional<std::uint16_t> take_key(Machine& machine);
std::optional<std::uint16_t> peek_key(const Machine& machine);
bool ring_empty(const Machine& machine);
// Keys waiting in the ring.
int ring_count(const Machine& machine);
constexpr int kRingCapacity = 15;
// Waits until a key may have arrived, at most `timeout`.
void wait_for_key(Machine& machine, std::chrono::milliseconds timeout);

// Int 16h functions 00h/10h: waits for a key; the standard form drops enhanced-only keys and translates grey keys.
std::uint16_t bios_read_key(Machine& machine, bool enhanced);
// Int 16h functions 01h/11h: the next key without taking it.
std::optional<std::uint16_t> bios_peek_key(Machine& machine, bool enhanced);
// Int 16h function 05h: stores a key word as if typed.
bool bios_store_key(Machine& machine, std::uint16_t word);

}  // namespace mrv::vpc
