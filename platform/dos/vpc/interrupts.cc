#include "platform/dos/vpc/interrupts.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/dos/vpc/bios_keyboard.h"
#include "platform/dos/vpc/bios_video.h"
#include "platform/dos/vpc/kernel_lock.h"
#include "platform/dos/vpc/key_table.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dos/vpc/port_devices.h"
#include "platform/dos/vpc/ports.h"
#include "platform/dos/vpc/ems_manager.h"
#include "platform/dos/vpc/xms_driver.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::vpc {
namespace {

constexpr auto kHandlerPatience = std::chrono::seconds(2);
constexpr auto kLockPatience = std::chrono::milliseconds(200);
constexpr std::size_t kLongestChain = 64;
constexpr auto kIdleWait = std::chrono::milliseconds(55);  // one clock tick

SlotLocks& locks_of(Machine& machine, ProcessSlot& slot) {
  return machine.control().slot_locks[slot_index(machine, slot)];
}

// Runs the handler `target` of the program in `slot` there and waits for its answer; false when the program
// died, was held, or did not answer in time. One raiser at a time: another may have been stopped (held for a
// pop-up) while it waited on this program, so the wait for the slot is bounded too.
bool call_remote(Machine& machine, ProcessSlot& slot, std::uint8_t vector, FarPtr target, InterruptFrame& frame) {
  SlotLocks& locks = locks_of(machine, slot);
  SharedLock call(locks.call, kLockPatience);
  if (!call.owns()) return false;
  std::uint32_t request;
  {
    SharedLock data(locks.data, kLockPatience);
    if (!data.owns()) return false;
    slot.irq_vector = vector;
    slot.irq_handler = target.offset;
    slot.irq_registers = frame.registers;
    request = atomic_word(slot.irq_request).load() + 1;
    atomic_word(slot.irq_request).store(request, std::memory_order_release);
  }
  futex_wake_all(slot.irq_request);
  auto give_up = std::chrono::steady_clock::now() + kHandlerPatience;
  for (;;) {
    std::uint32_t reply = atomic_word(slot.irq_reply).load(std::memory_order_acquire);
    if (reply == request) break;
    if (!task_alive(atomic_word(slot.pid).load()) || (atomic_word(slot.flags).load() & kSlotHeld) ||
        std::chrono::steady_clock::now() > give_up) {
      return false;
    }
    futex_wait(slot.irq_reply, reply, std::chrono::milliseconds(20));
  }
  // The server wrote the answer before the reply, and only for this request.
  frame.registers = slot.irq_registers;
  frame.chained = slot.irq_chain != 0;
  frame.next = slot.irq_next;
  return true;
}

HookRecord* record_of(Machine& machine, std::uint8_t vector, FarPtr handler) {
  for (HookRecord& r : machine.control().hooks) {
    if (r.in_use && r.vector == vector && r.handler == handler) return &r;
  }
  return nullptr;
}

// Where a handler that passes the interrupt on to `next` leads: a handler chains through its own copy of the
// vector it replaced, which the live link behind it stands for (it differs once a program below has gone).
FarPtr chained_link(Machine& machine, std::uint8_t vector, FarPtr handler, FarPtr next) {
  KernelLock lock(machine);
  const HookRecord* r = record_of(machine, vector, handler);
  return r && r->replaced == next ? FarPtr(r->previous) : next;
}

std::string far_text(FarPtr p) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", p.segment.get(), p.offset.get());
  return text;
}

}  // namespace

void run_builtin_handler(Machine& machine, std::uint8_t vector, Registers& registers) {
  switch (vector) {
    case 0x09: keyboard_interrupt_bios(machine); break;
    case 0x10: video_bios(machine, registers); break;
    case 0x16: keyboard_bios(machine, registers); break;
    case 0x14: serial_bios(machine, registers); break;
    case 0x17: printer_bios(machine, registers); break;
    case 0x1A: clock_bios(machine, registers); break;
    case 0x24: registers.ax = static_cast<std::uint16_t>((registers.ax & 0xFF00) | kCriticalFail); break;
    case 0x28: idle_wait(machine); break;
    case 0x2F: xms_multiplex(registers); break;
    case 0x67: ems_manager(machine, registers); break;
    default: break;
  }
}

void idle_wait(Machine& machine) {
  le32& keys = machine.control().key_sequence;
  futex_wait(keys, atomic_word(keys).load(std::memory_order_acquire), kIdleWait);
}

void keyboard_bios(Machine& machine, Registers& r) {
  constexpr std::uint16_t kZeroFlag = 0x0040;
  auto ah = static_cast<std::uint8_t>(r.ax >> 8);
  bool enhanced = ah >= 0x10;
  switch (ah) {
    case 0x00:
    case 0x10: r.ax = bios_read_key(machine, enhanced); break;
    case 0x01:
    case 0x11:
      if (auto k = bios_peek_key(machine, enhanced)) {
        r.ax = *k;
        r.flags &= static_cast<std::uint16_t>(~kZeroFlag);
      } else {
        r.flags |= kZeroFlag;
      }
      break;
    case 0x02:
    case 0x12:
      r.ax = static_cast<std::uint16_t>((ah == 0x12 ? machine.bda().kbd_flags2 << 8 : r.ax & 0xFF00) |
                                        machine.bda().kbd_flags);
      break;
    case 0x05: r.ax = bios_store_key(machine, r.cx) ? 0 : 1; break;
    default: break;
  }
}

void clock_bios(Machine& machine, Registers& r) {
  if ((r.ax >> 8) != 0x00) return;  // the host keeps the time; programs read it
  // The flag before the count (the host writes them the other way round): a set flag comes with the new day's count.
  r.ax = atomic_byte(machine.bda().midnight_flag).exchange(0, std::memory_order_acq_rel);
  std::uint32_t ticks = atomic_word(machine.bda().tick_count).load(std::memory_order_acquire);
  r.cx = static_cast<std::uint16_t>(ticks >> 16);
  r.dx = static_cast<std::uint16_t>(ticks);
}

InterruptServer::InterruptServer(Machine& machine, ProcessSlot& slot, std::uint16_t psp)
    : machine_(machine), slot_(slot), psp_(psp) {}

InterruptServer::~InterruptServer() {
  stop_ = true;
  if (thread_.joinable()) {
    futex_wake_all(slot_.irq_request);
    thread_.join();
  }
}

FarPtr InterruptServer::add_handler(InterruptHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_.push_back(std::move(handler));
  if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
  return FarPtr{static_cast<std::uint16_t>(handlers_.size()), psp_};
}

bool InterruptServer::run_local(FarPtr pointer, InterruptFrame& frame) {
  InterruptHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pointer.segment != psp_ || pointer.offset == 0 || pointer.offset > handlers_.size()) return false;
    handler = handlers_[pointer.offset - 1];
  }
  handler(frame);
  return true;
}

void InterruptServer::serve() {
  SlotLocks& locks = locks_of(machine_, slot_);
  std::uint32_t served = atomic_word(slot_.irq_reply).load();
  while (!stop_) {
    std::uint32_t request = atomic_word(slot_.irq_request).load(std::memory_order_acquire);
    if (request == served) {
      futex_wait(slot_.irq_request, request, std::chrono::milliseconds(200));
      continue;
    }
    InterruptFrame frame;
    FarPtr target;
    {
      // A raiser stopped (held for a pop-up) in the middle of writing its request holds the lock: try again.
      SharedLock data(locks.data, kLockPatience);
      if (!data.owns()) continue;
      request = atomic_word(slot_.irq_request).load(std::memory_order_acquire);
      frame.vector = slot_.irq_vector;
      frame.registers = slot_.irq_registers;
      target = FarPtr{slot_.irq_handler, psp_};
    }
    if (!run_local(target, frame)) frame.chain_to(replaced_vector(machine_, frame.vector, target));
    {
      // A raiser that gave up has let the next one take the slot: an answer this late is for nobody.
      SharedLock data(locks.data, kLockPatience);
      if (data.owns() && atomic_word(slot_.irq_request).load(std::memory_order_acquire) == request) {
        slot_.irq_registers = frame.registers;
        slot_.irq_chain = frame.chained ? 1 : 0;
        slot_.irq_next = frame.next;
        atomic_word(slot_.irq_reply).store(request, std::memory_order_release);
      }
    }
    served = request;
    futex_wake_all(slot_.irq_reply);
    if (frame.continuation) std::thread(std::move(frame.continuation)).detach();
    if (end_after_reply_) {
      std::fflush(nullptr);
      _exit(0);
    }
  }
}

void raise_interrupt(Machine& machine, std::uint8_t vector, Registers& registers, InterruptServer* local) {
  FarPtr target;
  {
    KernelLock lock(machine);
    target = machine.vector(vector);
  }
  std::vector<FarPtr> walked;
  for (;;) {
    if (target.segment == kBiosSegment) {
      run_builtin_handler(machine, vector, registers);
      return;
    }
    if (std::find(walked.begin(), walked.end(), target) != walked.end() || walked.size() >= kLongestChain) {
      char text[96];
      std::snprintf(text, sizeof text, "int %02Xh: the chain of handlers comes back to %s; the BIOS handler ran",
                    vector, far_text(target).c_str());
      log_event(machine, text);
      run_builtin_handler(machine, vector, registers);
      return;
    }
    walked.push_back(target);
    InterruptFrame frame;
    frame.vector = vector;
    frame.registers = registers;
    bool ran = local && local->run_local(target, frame);
    if (ran) {
      if (frame.continuation) std::thread(std::move(frame.continuation)).detach();
    } else if (ProcessSlot* slot = find_live_slot(machine, target.segment)) {
      ran = call_remote(machine, *slot, vector, target, frame);
    }
    if (!ran) {
      KernelLock lock(machine);
      target = replaced_vector(machine, vector, target);
      continue;
    }
    registers = frame.registers;
    if (!frame.chained) return;
    target = chained_link(machine, vector, target, frame.next);
  }
}

FarPtr replaced_vector(Machine& machine, std::uint8_t vector, FarPtr handler) {
  const HookRecord* r = record_of(machine, vector, handler);
  return r ? FarPtr(r->previous) : bios_handler(vector);
}

void set_shared_vector(Machine& machine, std::uint8_t vector, FarPtr pointer, std::uint16_t owner_psp) {
  FarPtr& slot = machine.vector(vector);
  FarPtr old = slot;
  HookRecord* top = old.segment == owner_psp ? record_of(machine, vector, old) : nullptr;
  if (pointer.segment == owner_psp) {
    if (old == pointer && top) return;
    // A vector that names this very handler without a record is left by a program gone before at this
    // PSP: chaining to it would come back here.
    FarPtr previous = old == pointer ? bios_handler(vector) : old;
    for (HookRecord& r : machine.control().hooks) {
      if (!r.in_use) {
        r = HookRecord{1, vector, owner_psp, pointer, previous, old};
        break;
      }
    }
    slot = pointer;  // after the record, so that a walk never meets the handler without its link
    return;
  }
  HookRecord* restored = nullptr;
  for (HookRecord& r : machine.control().hooks) {
    if (r.in_use && r.vector == vector && r.owner_psp == owner_psp && (r.replaced == pointer || r.previous == pointer))
      restored = &r;
  }
  if (restored && restored != top) {
    // Another program has taken the vector since: writing the old one back would cut it out. The handler
    // stays linked (it passes everything on) until its program has gone.
    char text[96];
    std::snprintf(text, sizeof text, "int %02Xh: program %04X restores it under another; its handler stays linked",
                  vector, owner_psp);
    log_event(machine, text);
    return;
  }
  // Putting its own handler off the top by its old vector takes the live link behind it, which differs from
  // the program's own copy once a program below has gone.
  slot = restored ? FarPtr(restored->previous) : pointer;
  if (top) top->in_use = 0;
}

void unhook_program(Machine& machine, std::uint16_t psp) {
  for (HookRecord& gone : machine.control().hooks) {
    if (!gone.in_use || gone.owner_psp != psp) continue;
    if (machine.vector(gone.vector) == gone.handler) machine.vector(gone.vector) = gone.previous;
    for (HookRecord& r : machine.control().hooks) {
      if (r.in_use && &r != &gone && r.vector == gone.vector && r.previous == gone.handler) r.previous = gone.previous;
    }
    gone.in_use = 0;
  }
  // Whatever still names the program without a record of its own (a record table that was full) leads
  // nowhere now.
  for (int v = 0; v < 256; ++v) {
    auto number = static_cast<std::uint8_t>(v);
    if (machine.vector(number).segment == psp) machine.vector(number) = bios_handler(number);
  }
  for (HookRecord& r : machine.control().hooks) {
    if (r.in_use && r.previous.segment == psp) r.previous = bios_handler(r.vector);
  }
}

}  // namespace mrv::vpc
