/*
 * Moves key words in and out of the BIOS ring and builds the blocking int 16h reads on top.
 * push_key fills a slot, publishes the tail and then bumps key_sequence, the counter wait_for_key
 * sleeps on; take_key reads a slot and publishes the head. bios_read_key and bios_peek_key pass
 * words through standard_key_word when the caller wants the older form.
 */
#include "platform/dos/vpc/keyboard_ring.h"

#include "platform/dos/vpc/key_table.h"

namespace mrv::vpc {
namespace {

// Offsets count from segment 0x40: after the last slot, 0x3C + 2 reaches the end 0x3E and goes
// back to 0x1E.
std::uint16_t advance(const BiosDataArea& b, std::uint16_t offset) {
  auto next = static_cast<std::uint16_t>(offset + 2);
  return next >= b.kbd_buffer_end.get() ? b.kbd_buffer_start.get() : next;
}

le16& slot(BiosDataArea& b, std::uint16_t offset) {
  return b.kbd_buffer[(offset - offsetof(BiosDataArea, kbd_buffer)) / 2];
}

bool sound_offset(const BiosDataArea& b, std::uint16_t offset) {
  return offset >= b.kbd_buffer_start && offset < b.kbd_buffer_end && (offset - b.kbd_buffer_start) % 2 == 0;
}

// Runs with the ring lock held. A ring whose bounds, head and tail are all sound keeps its keys;
// anything else is emptied.
void repair_ring(Machine& machine) {
  BiosDataArea& b = machine.bda();
  if (b.kbd_buffer_start != 0x1E || b.kbd_buffer_end != 0x3E || !sound_offset(b, b.kbd_head) ||
      !sound_offset(b, b.kbd_tail)) {
    b.kbd_buffer_start = 0x1E;
    b.kbd_buffer_end = 0x3E;
    atomic_word(b.kbd_head).store(0x1E);
    atomic_word(b.kbd_tail).store(0x1E);
    log_event(machine, "keyboard ring: its writer died holding it; emptied");
  }
}

}  // namespace

RingLock::RingLock(Machine& machine) : lock_(machine.control().ring_lock, [&machine] { repair_ring(machine); }) {}

bool push_key(Machine& machine, std::uint16_t word) {
  BiosDataArea& b = machine.bda();
  {
    RingLock lock(machine);
    std::uint16_t tail = atomic_word(b.kbd_tail).load(std::memory_order_relaxed);
    std::uint16_t next = advance(b, tail);
    // One slot stays free, because a tail that caught up with the head would read as empty. Hence
    // 15 keys in 16 words.
    if (next == atomic_word(b.kbd_head).load(std::memory_order_acquire)) return false;
    atomic_word(slot(b, tail)).store(word, std::memory_order_relaxed);
    // Released after the slot is written, so a reader without the lock that sees the new tail also
    // sees the word.
    atomic_word(b.kbd_tail).store(next, std::memory_order_release);
  }
  atomic_word(machine.control().key_sequence).fetch_add(1, std::memory_order_release);
  futex_wake_all(machine.control().key_sequence);
  return true;
}

std::optional<std::uint16_t> take_key(Machine& machine) {
  BiosDataArea& b = machine.bda();
  if (ring_empty(machine)) return std::nullopt;
  RingLock lock(machine);
  std::uint16_t head = atomic_word(b.kbd_head).load(std::memory_order_relaxed);
  // Asked again under the lock, as another reader may have taken the last key since the first
  // look.
  if (head == atomic_word(b.kbd_tail).load(std::memory_order_acquire)) return std::nullopt;
  std::uint16_t word = atomic_word(slot(b, head)).load(std::memory_order_relaxed);
  // The head moves only after the word is read; from then on a writer may reuse the slot.
  atomic_word(b.kbd_head).store(advance(b, head), std::memory_order_release);
  return word;
}

std::optional<std::uint16_t> peek_key(const Machine& machine) {
  BiosDataArea& b = machine.bda();
  std::uint16_t head = atomic_word(b.kbd_head).load(std::memory_order_acquire);
  if (head == atomic_word(b.kbd_tail).load(std::memory_order_acquire)) return std::nullopt;
  return atomic_word(slot(b, head)).load(std::memory_order_relaxed);
}

bool ring_empty(const Machine& machine) {
  BiosDataArea& b = machine.bda();
  return atomic_word(b.kbd_head).load(std::memory_order_acquire) ==
         atomic_word(b.kbd_tail).load(std::memory_order_acquire);
}

int ring_count(const Machine& machine) {
  BiosDataArea& b = machine.bda();
  int head = atomic_word(b.kbd_head).load(std::memory_order_acquire);
  int tail = atomic_word(b.kbd_tail).load(std::memory_order_acquire);
  int bytes = b.kbd_buffer_end - b.kbd_buffer_start;
  // Adding the size handles a wrapped ring: head 0x3C and tail 0x20 give -28, then 4 bytes, so 2
  // keys.
  return ((tail - head) % bytes + bytes) % bytes / 2;
}

void wait_for_key(Machine& machine, std::chrono::milliseconds timeout) {
  le32& seq = machine.control().key_sequence;
  // Read before the ring is tested: a key pushed in between changes the counter, and futex_wait
  // returns at once.
  std::uint32_t seen = atomic_word(seq).load(std::memory_order_acquire);
  if (!ring_empty(machine)) return;
  futex_wait(seq, seen, timeout);
}

std::uint16_t bios_read_key(Machine& machine, bool enhanced) {
  for (;;) {
    if (auto w = take_key(machine)) {
      if (enhanced || *w == 0) return *w;  // 0000h is Ctrl-Break's word, reported by both forms
      if (std::uint16_t s = standard_key_word(*w)) return s;
      continue;
    }
    // The time limit makes the loop look at the ring again even if no wake comes.
    wait_for_key(machine, std::chrono::milliseconds(100));
  }
}

std::optional<std::uint16_t> bios_peek_key(Machine& machine, bool enhanced) {
  for (;;) {
    auto w = peek_key(machine);
    if (!w || enhanced || *w == 0) return w;
    if (std::uint16_t s = standard_key_word(*w)) return s;
    take_key(machine);  // the standard functions discard what they cannot report
  }
}

bool bios_store_key(Machine& machine, std::uint16_t word) { return push_key(machine, word); }

}  // namespace mrv::vpc
