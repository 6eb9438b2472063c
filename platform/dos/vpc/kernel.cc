/*
 * Ties one program of a session to its shared machine: a Kernel is built from a process slot, and
 * its methods work on the memory, vectors, keyboard and screen that the machine holds. The
 * program's own state, such as its handle table and current PSP, stays in the object. Changes to
 * the memory chain and the shared vectors are made under KernelLock, while single words shared
 * with other processes are read and written atomically. Key input first passes wait_for_console,
 * and console output goes to the transcript before it reaches the screen.
 */
#include "platform/dos/vpc/kernel.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/dos/vpc/bios_video.h"
#include "platform/dos/vpc/cp437.h"
#include "platform/dos/vpc/kernel_lock.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/port_devices.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dos/vpc/ports.h"
#include "platform/dos/vpc/process_image.h"
#include "platform/dos/vpc/process_table.h"
#include "platform/dos/vpc/xms_driver.h"

namespace mrv::vpc {
namespace {

bool own_vector(std::uint8_t number) { return number >= 0x22 && number <= 0x24; }

// Any number other than 22h and 23h yields the critical-error vector, so callers check own_vector
// first. The reference lets set_vector assign straight into the PSP.
FarPtr& psp_vector(ProgramSegmentPrefix& p, std::uint8_t number) {
  if (number == 0x22) return p.terminate_vector;
  if (number == 0x23) return p.break_vector;
  return p.critical_error_vector;
}


}  // namespace

std::unique_ptr<Kernel> Kernel::from_environment() {
  const char* session = std::getenv("MRV_VPC_SESSION");
  const char* psp_text = std::getenv("MRV_VPC_PSP");
  if (!session || !psp_text) return nullptr;
  auto machine = Machine::attach(session);
  if (!machine) return nullptr;
  // The PSP is hexadecimal text: "1A2B" becomes segment 0x1A2B. The slot must match both this PSP
  // and the process id.
  auto psp = static_cast<std::uint16_t>(std::strtoul(psp_text, nullptr, 16));
  ProcessSlot* slot = find_process_slot(*machine, psp, static_cast<std::uint32_t>(getpid()));
  if (!slot) return nullptr;
  // The index is taken while `machine` still holds the mapping. The move below hands that to the
  // kernel, which finds its slot again by index.
  const std::uint16_t index = slot_index(*machine, *slot);
  auto kernel = std::make_unique<Kernel>(std::move(*machine), index, false);
  const char* echo = std::getenv("MRV_VPC_ECHO");
  kernel->echo_to_stdout_ = echo && std::strcmp(echo, "1") == 0;
  return kernel;
}

std::unique_ptr<Kernel> Kernel::start_detached(Machine machine, std::string_view dos_path) {
  ImageRequest request;
  request.dos_path = std::string(dos_path);
  ImageResult image = create_process_image(machine, request);
  if (!image.slot) return nullptr;
  // The process id is stored before the state, so a slot seen running already names its process.
  atomic_word(image.slot->pid).store(static_cast<std::uint32_t>(getpid()));
  set_slot_state(*image.slot, SlotState::kRunning);
  const std::uint16_t index = slot_index(machine, *image.slot);
  return std::make_unique<Kernel>(std::move(machine), index, true);
}

namespace {

// The kernel whose machine the device names reach (the one made last in this process).
std::atomic<Kernel*>& ports_kernel() {
  static std::atomic<Kernel*> kernel{nullptr};
  return kernel;
}

}  // namespace

// The initialisers depend on the member order in the class: psp_ is read through the machine_
// already moved in, and current_psp_, dta_ and server_ then use psp_.
Kernel::Kernel(Machine machine, std::uint16_t slot_index, bool detached)
    : machine_(std::move(machine)),
      slot_index_(slot_index),
      psp_(machine_.control().slots[slot_index].psp),
      detached_(detached),
      current_psp_(psp_),
      dta_{0x80, psp_},
      server_(machine_, machine_.control().slots[slot_index], psp_) {
  // Handles 5 to 19 keep their default, closed.
  handles_[0].device = handles_[1].device = handles_[2].device = Device::kConsole;
  handles_[3].device = handles_[4].device = Device::kNull;
  // The DOS device names LPT1 to LPT3 and PRN reach this machine's printer ports, through dosfs as through int 21h.
  ports_kernel().store(this);
  // The callback captures `this`, so it must not outlive the kernel; the destructor withdraws it.
  dosfs::set_printer_ports([this](int port) { return printer_port_device(machine_, static_cast<unsigned>(port)); });
}

Kernel::~Kernel() {
  // Withdraws the printer callback only if this kernel is still the registered one; if a later
  // kernel has replaced it, that kernel's callback stays. The local `self` is needed because a
  // failed exchange overwrites it.
  if (Kernel* self = this; ports_kernel().compare_exchange_strong(self, nullptr)) dosfs::set_printer_ports(nullptr);
  close_all_files();
  if (detached_) {
    // Memory is released before the slot is marked free, so a free slot no longer has this
    // program's blocks behind it.
    release_program(machine_, psp_);
    set_slot_state(slot(), SlotState::kFree);
  }
}

ProcessSlot& Kernel::slot() { return machine_.control().slots[slot_index_]; }

std::uint16_t Kernel::dos_version() const {
  const DosArea& d = machine_.dos();
  // Version 6.22, with major 6 and minor 22, gives 0x1606.
  return static_cast<std::uint16_t>((d.version_minor << 8) | d.version_major);
}

ChainResult Kernel::allocate_memory(std::uint16_t paragraphs) {
  KernelLock lock(machine_);
  // The owner is current_psp_, not psp_, so set_current_psp decides whom new blocks belong to.
  return allocate_block(machine_, paragraphs, current_psp_);
}

ChainResult Kernel::free_memory(std::uint16_t segment) {
  // This runs before the lock is taken, as it can wait several seconds for another process. When
  // it returns false, the segment is treated as an ordinary block.
  if (segment != psp_ && end_resident_at(segment)) return {segment, 0};
  KernelLock lock(machine_);
  // A resident freeing its own PSP's block leaves, as on a PC, though its process still ends its call:
  // nothing of it may stay to be taken for the next program given that PSP. Its slot says so first, for
  // whoever sees the block free.
  const bool leaving = segment == psp_ && slot_state(slot()) == SlotState::kResident;
  if (leaving) atomic_word(slot().flags).fetch_or(kSlotLeft);
  const ChainResult freed = free_block(machine_, segment);
  // The mark went up ahead of the free, so a failed free must take it back, or a resident that
  // still has its block would count as gone.
  if (leaving && !freed.ok()) atomic_word(slot().flags).fetch_and(static_cast<std::uint16_t>(~kSlotLeft));
  if (leaving && freed.ok()) {
    free_blocks_of(machine_, psp_);
    unhook_program(machine_, psp_);
  }
  return freed;
}

bool Kernel::end_resident_at(std::uint16_t segment) {
  ProcessSlot* s = find_live_slot(machine_, segment);
  if (!s || slot_state(*s) != SlotState::kResident || !machine_.host_alive()) return false;
  // The id is remembered because the slot may be given to another program during the wait; a
  // changed id then also means the resident has gone.
  const std::uint32_t pid = atomic_word(s->pid).load();
  if (!signal_program(*s, SIGTERM)) return false;
  // The host frees its blocks and unhooks it before it marks the slot: then the segment is free.
  constexpr auto kPatience = std::chrono::seconds(5);
  auto give_up = std::chrono::steady_clock::now() + kPatience;
  auto gone = [&] {
    return atomic_word(s->pid).load() != pid || slot_state(*s) != SlotState::kResident ||
           (atomic_word(s->flags).load() & kSlotGone);
  };
  // The futex watches the state word alone, so the 10 ms limit lets changes of the id or the flags
  // be noticed too.
  while (!gone() && std::chrono::steady_clock::now() < give_up)
    futex_wait(s->state, static_cast<std::uint32_t>(SlotState::kResident), std::chrono::milliseconds(10));
  return gone();
}

ChainResult Kernel::resize_memory(std::uint16_t segment, std::uint16_t paragraphs) {
  KernelLock lock(machine_);
  // As in DOS, the PSP's top-of-memory word keeps the end of the block the program was loaded into.
  return resize_block(machine_, segment, paragraphs);
}

std::uint16_t Kernel::first_mcb_segment() const { return machine_.dos().first_mcb_segment; }

bool Kernel::break_check() const { return machine_.dos().break_check != 0; }
void Kernel::set_break_check(bool on) { machine_.dos().break_check = on ? 1 : 0; }

FarPtr Kernel::get_vector(std::uint8_t number) {
  // These come from this program's own PSP, even after set_current_psp, and need no lock.
  if (own_vector(number)) return psp_vector(psp_record(), number);
  KernelLock lock(machine_);
  return machine_.vector(number);
}

void Kernel::set_vector(std::uint8_t number, FarPtr pointer) {
  if (own_vector(number)) {
    psp_vector(psp_record(), number) = pointer;
    return;
  }
  KernelLock lock(machine_);
  set_shared_vector(machine_, number, pointer, psp_);
}

FarPtr Kernel::add_interrupt_handler(InterruptHandler handler) { return server_.add_handler(std::move(handler)); }

Registers Kernel::raise(std::uint8_t number, Registers registers) {
  // Int 16h can take keys, so it waits for the console as read_key does.
  if (number == 0x16) wait_for_console();
  if (number == 0x21)
    dos_call(registers);
  else
    raise_interrupt(machine_, number, registers, &server_);
  return registers;
}

void Kernel::call_far(FarPtr entry, Registers& registers) {
  if (entry == kXmsEntry) xms_driver(machine_, registers);
}

// While another program's pop-up holds the console, the keys are its own: a program that could read them
// meanwhile (the parent of a held program that was killed) waits, as it would stay interrupted on a PC.
// Whether the program was started, directly or further down, by the one with the PSP: a pop-up's child
// program takes the console its parent holds.
static bool started_by(Machine& machine, std::uint16_t psp, std::uint16_t ancestor) {
  // The depth limit ends the walk even if the parent links form a loop. If 0x1000 started 0x2000
  // and that started 0x3000, asking whether 0x3000 descends from 0x1000 succeeds on the second
  // step.
  for (std::size_t depth = 0; depth < kProcessSlots; ++depth) {
    ProcessSlot* s = find_slot(machine, psp);
    if (!s || s->parent_psp == 0) return false;
    psp = s->parent_psp;
    if (psp == ancestor) return true;
  }
  return false;
}

void Kernel::wait_for_console() {
  for (;;) {
    std::uint16_t holder = atomic_word(machine_.control().console_holder).load();
    // A holder without a live slot does not block anyone, so a pop-up that died holding the
    // console cannot keep others waiting.
    if (holder == 0 || holder == psp_ || !find_live_slot(machine_, holder)) return;
    if (started_by(machine_, psp_, holder)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string Kernel::program_path() { return environment_program_path(machine_, environment_segment()); }

std::string Kernel::command_tail() {
  ProgramSegmentPrefix& p = psp_record();
  // The mask keeps the length within 0 to 127: a length byte of 0x85 gives 5.
  std::size_t n = p.tail_length & 0x7F;
  return std::string(reinterpret_cast<const char*>(p.tail), n);
}

void Kernel::end_resident() { server_.end_process_after_reply(); }

ClockDate Kernel::get_date() const { return date_of_day_number(atomic_word(machine_.dos().day_number).load()); }

ClockTime Kernel::get_time() const {
  return time_of_ticks(atomic_word(machine_.bda().tick_count).load(std::memory_order_acquire));
}

void Kernel::write_console(std::string_view bytes) {
  record_console_output(bytes);
  for (char ch : bytes) teletype(machine_, static_cast<std::uint8_t>(ch));
}

void Kernel::record_console_output(std::string_view bytes) {
  ControlArea& c = machine_.control();
  // The atomic add reserves a range of the ring for this call, so simultaneous writers do not
  // share positions. With `at` one below kTranscriptBytes, two bytes land in the last place and in
  // place 0.
  std::uint32_t at = atomic_word(c.transcript_written).fetch_add(static_cast<std::uint32_t>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i)
    c.transcript[(at + i) % kTranscriptBytes] = static_cast<std::uint8_t>(bytes[i]);
  if (echo_to_stdout_) {
    std::string utf8 = console_output_to_utf8(bytes);
    std::size_t done = 0;
    // A write may accept only part: if 6 of 10 bytes go out, the next starts at offset 6. An error
    // or a zero count ends the echo, but the transcript already has the text.
    while (done < utf8.size()) {
      ssize_t n = ::write(1, utf8.data() + done, utf8.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
}

std::string Kernel::read_console_line(std::size_t max) {
  std::string line;
  for (;;) {
    std::uint16_t key = read_key(false);
    auto ch = static_cast<char>(key & 0xFF);
    if (ch == '\r') {
      write_console("\r\n");
      return line;
    }
    if (ch == '\b') {
      // Backspace on an empty line does nothing, so text before the input, such as a prompt, is
      // not erased. Otherwise the cursor steps back, a blank covers the character, and the cursor
      // steps back again.
      if (!line.empty()) {
        line.pop_back();
        write_console("\b \b");
      }
      continue;
    }
    // The unsigned cast keeps characters from 0x80 up, while control codes and keys whose low byte
    // is 0 are dropped. A full line ignores further characters until Enter: with max 3, typing
    // ABCD returns "ABC".
    if (static_cast<unsigned char>(ch) >= 0x20 && line.size() < max) {
      line += ch;
      write_console(std::string_view(&ch, 1));
    }
  }
}

std::uint16_t Kernel::read_key(bool enhanced) {
  wait_for_console();
  return bios_read_key(machine_, enhanced);
}
std::optional<std::uint16_t> Kernel::peek_key(bool enhanced) {
  // Even a peek can block here while an unrelated pop-up holds the console.
  wait_for_console();
  return bios_peek_key(machine_, enhanced);
}
std::uint8_t Kernel::shift_flags() { return machine_.bda().kbd_flags; }
// The vpc:: qualifier selects the free function; the bare name would find this member instead.
void Kernel::video_bios(Registers& registers) { vpc::video_bios(machine_, registers); }
std::uint8_t Kernel::port_in(std::uint16_t port) { return vpc::port_in(machine_, port); }
void Kernel::port_out(std::uint16_t port, std::uint8_t value) { vpc::port_out(machine_, port, value); }

}  // namespace mrv::vpc
