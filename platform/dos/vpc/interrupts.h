// Interrupts between the processes of a session. The vector table lies in shared memory; a vector that points
// at F000:n is the built-in BIOS handler n, one that points at PSP:n is handler n of the program with that PSP.
// Raising an interrupt walks the chain: a program's handler runs in that program (its interrupt thread), and
// either finishes the interrupt or passes it to the vector it replaced. A program that died or is held
// stopped is stepped over by the hook record kept when it set the vector; the record's live link, which the
// host mends when a program below goes, stands for the program's own copy of the replaced vector. A walk
// that comes back to a handler it has run (a chain that loops) ends in the BIOS handler and is logged in the
// session's journal. A handler that answers after its raiser gave up answers nobody: the slot may already
// carry the next raiser's request.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

struct InterruptFrame {
  std::uint8_t vector = 0;
  Registers registers{};

  // Passes the interrupt on to `next` (normally the vector the handler replaced).
  void chain_to(FarPtr next) {
    chained = true;
    this->next = next;
  }
  // Work to go on with once the interrupt has been answered, as a handler that sends end-of-interrupt,
  // enables interrupts and runs a pop-up does; it runs in a thread of its own.
  void continue_after_end_of_interrupt(std::function<void()> rest) { continuation = std::move(rest); }

  bool chained = false;
  FarPtr next{};
  std::function<void()> continuation;
};

using InterruptHandler = std::function<void(InterruptFrame&)>;

// The built-in handlers of the BIOS and DOS, run by whoever raises the interrupt: 09h keeps the shift state and
// stores the key being delivered (bios_keyboard.h), 10h video, 14h serial and 17h printer ports
// (port_devices.h), 16h keyboard, 1Ah the tick count, 24h the critical-error answer "fail", 28h the idle
// call, 2Fh the XMS driver's presence (xms_driver.h), 67h expanded memory (ems_manager.h); every other vector
// returns at once.
void run_builtin_handler(Machine& machine, std::uint8_t vector, Registers& registers);
// The critical-error handler's answers in AL.
enum CriticalAnswer : std::uint8_t { kCriticalIgnore = 0, kCriticalRetry = 1, kCriticalAbort = 2, kCriticalFail = 3 };
// Int 28h at the end of its chain: a program with nothing to do sleeps until a key comes or a clock tick
// passes, instead of spinning.
void idle_wait(Machine& machine);
void keyboard_bios(Machine& machine, Registers& registers);
// AH 00h: CX:DX ticks, AL the midnight flag, which the read clears.
void clock_bios(Machine& machine, Registers& registers);

// Runs one process's handlers for interrupts raised elsewhere.
class InterruptServer {
 public:
  InterruptServer(Machine& machine, ProcessSlot& slot, std::uint16_t psp);
  ~InterruptServer();

  FarPtr add_handler(InterruptHandler handler);
  // Runs the handler that `pointer` names, when it is one of this process; false otherwise.
  bool run_local(FarPtr pointer, InterruptFrame& frame);
  // The process ends once the interrupt being served has been answered.
  void end_process_after_reply() { end_after_reply_ = true; }

 private:
  void serve();

  Machine& machine_;
  ProcessSlot& slot_;
  std::uint16_t psp_;
  std::mutex mutex_;
  std::vector<InterruptHandler> handlers_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> end_after_reply_{false};
  std::thread thread_;
};

// Raises `vector` with the registers given; they hold the handlers' results afterwards. `local` serves
// handlers of the raising process itself (nullptr for the host).
void raise_interrupt(Machine& machine, std::uint8_t vector, Registers& registers, InterruptServer* local);

// The live link behind a hooked handler, from its hook record; the BIOS handler when there is no record.
FarPtr replaced_vector(Machine& machine, std::uint8_t vector, FarPtr handler);
// Sets a shared vector, keeping a hook record when it points at a handler of `owner_psp`. A program that puts
// its old vector back while its handler is on top gets the live link written; while another program has
// taken the vector since, nothing changes and its handler stays linked. Kernel lock held.
void set_shared_vector(Machine& machine, std::uint8_t vector, FarPtr pointer, std::uint16_t owner_psp);
// Unlinks every handler of a program that has gone: vectors and records that named it take what it
// replaced. Kernel lock held.
void unhook_program(Machine& machine, std::uint16_t psp);

}  // namespace mrv::vpc
