/*
 * Changes interrupt vectors and keeps what is needed to change them back. Each hook leaves a
 * record in the data group, linked from the resident control words, and the exit routine walks
 * that chain. Vector changes run under the runtime's interrupt mutex, which does not nest: a
 * caller must not already hold it, neither here nor when running the exit routine.
 */
#include "dos/runtime/services/vectors.h"

namespace mrv::rt {
namespace {

constexpr std::uint8_t kBreakVectors[3] = {0x1B, 0x23, 0x24};
constexpr int kChainLimit = 256;  // a chain of records in the data group cannot be longer

}  // namespace

void HOOK_INTERRUPT(Runtime& rt, std::uint8_t number, FarPtr handler, std::uint16_t save_slot, std::uint16_t record) {
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  FarPtr& slot = rt.data<FarPtr>(save_slot);
  // Only the offset is tested. A used slot holds the old vector, and saving again would make the
  // handler its own chain target.
  if (slot.offset != 0xFFFF) return;
  FarPtr old = rt.kernel.get_vector(number);
  rt.kernel.set_vector(number, handler);
  slot = old;
  auto& r = rt.data<HookedVectorRecord>(record);
  ResidentControlWords& control = rt.words().control;
  // The new record points to the former head before it becomes the head, so the chain runs from
  // newest to oldest.
  r.next = control.hook_chain;
  r.old_offset = old.offset;
  r.old_segment = old.segment;
  r.number = number;
  control.hook_chain = record;
  rt.control.exit_routine = library_exit_routine;
}

void RESTORE_HOOKED_VECTORS(Runtime& rt) {
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  std::uint16_t at = rt.words().control.hook_chain;
  // Offset 0 ends the chain, and the limit ends the walk if the links form a loop. Going newest
  // first matters when one interrupt was hooked twice: the oldest record, with the vector found at
  // the start, is written last.
  for (int i = 0; at != 0 && i < kChainLimit; ++i) {
    const auto& r = rt.data<HookedVectorRecord>(at);
    auto number = static_cast<std::uint8_t>(r.number.get());
    // A vector another program has taken since stays as it is: writing the old one back would cut that
    // program out. This program's handler stays linked and passes everything on.
    if (rt.kernel.get_vector(number).segment == rt.control.psp)
      rt.kernel.set_vector(number, FarPtr{r.old_offset, r.old_segment});
    at = r.next;
  }
}

std::uint32_t SWAP_INTERRUPT_VECTOR(Runtime& rt, std::uint8_t number, std::uint16_t offset, std::uint16_t segment) {
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  FarPtr old = rt.kernel.get_vector(number);
  rt.kernel.set_vector(number, FarPtr{offset, segment});
  // Offset 5678h in segment 1234h comes back as 12345678h.
  return (static_cast<std::uint32_t>(old.segment) << 16) | old.offset;
}

std::uint16_t SWITCH_TO_OWN_PROCESS(Runtime& rt) {
  // Read before the switch; handing the result to SET_CURRENT_PROCESS afterwards undoes it.
  std::uint16_t previous = rt.kernel.current_psp();
  rt.kernel.set_current_psp(rt.control.psp);
  return previous;
}

void SET_CURRENT_PROCESS(Runtime& rt, std::uint16_t psp) { rt.kernel.set_current_psp(psp); }

std::uint8_t DISABLE_BREAK_CHECK(Runtime& rt) {
  bool previous = rt.kernel.break_check();
  rt.kernel.set_break_check(false);
  return previous ? 1 : 0;
}

// Needs the saved set filled by write_psp_stubs first. Calls belong in pairs, since each one turns
// the state round.
void SWAP_BREAK_AND_ERROR_VECTORS(Runtime& rt) {
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  for (int i = 0; i < 3; ++i) {
    FarPtr old = rt.kernel.get_vector(kBreakVectors[i]);
    rt.kernel.set_vector(kBreakVectors[i], rt.control.saved_break_vectors[i]);
    rt.control.saved_break_vectors[i] = old;
  }
}

void write_psp_stubs(Runtime& rt) {
  std::uint8_t* psp = rt.machine.at(rt.control.psp);
  // The machine code is MOV AL,3 and IRET, where 3 answers a critical error with "fail". With the
  // stubs at 7Dh and 7Fh, the IRET of this one is also the whole break stub.
  psp[kCriticalErrorStubOffset] = 0xB0;
  psp[kCriticalErrorStubOffset + 1] = 0x03;
  psp[kCriticalErrorStubOffset + 2] = 0xCF;
  psp[kBreakStubOffset] = 0xCF;
  FarPtr stub_return{kBreakStubOffset, rt.control.psp};
  // The order must match kBreakVectors: 1Bh and 23h return at once, 24h fails.
  rt.control.saved_break_vectors = {stub_return, stub_return, FarPtr{kCriticalErrorStubOffset, rt.control.psp}};
}

void library_exit_routine(Runtime& rt) {
  RESTORE_HOOKED_VECTORS(rt);
  rt.links.exit_ega_save_pointer(rt);
}

}  // namespace mrv::rt
