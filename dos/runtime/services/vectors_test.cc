/*
 * Exercises hooking, exchanging and restoring vectors on a real runtime and reads the results back
 * from the kernel. The hook test keeps its save slots and records in the program's static data, as
 * HOOK_INTERRUPT addresses them by offset in the data group. The other tests follow one pattern:
 * change something, check that the previous value is returned, and check the new state.
 */
#include "dos/runtime/services/vectors.h"

#include <gtest/gtest.h>

#include "dos/runtime/base/runtime_test_support.h"

namespace mrv::rt {
namespace {

using VectorsTest = testing::RuntimeTest;

// Laid out by hand: a far pointer takes 4 bytes and a record is given 8, so the second record ends
// at 24, within the 32 bytes with_records asks for.
constexpr std::uint16_t kSlot = kProgramDataOffset;
constexpr std::uint16_t kRecord = kProgramDataOffset + 4;
constexpr std::uint16_t kSecondSlot = kProgramDataOffset + 12;
constexpr std::uint16_t kSecondRecord = kProgramDataOffset + 16;

ProgramImage with_records() {
  ProgramImage image;
  image.static_data_bytes = 32;
  return image;
}

TEST_F(VectorsTest, HookingTwiceOnOneSlotHooksOnceAndTheExitRestoresTheVectorFoundBefore) {
  Runtime& rt = runtime(with_records());
  // FFFFh marks a slot as unused; without it the hook calls would change nothing.
  rt.data<FarPtr>(kSlot) = FarPtr{0xFFFF, 0xFFFF};
  rt.data<FarPtr>(kSecondSlot) = FarPtr{0xFFFF, 0xFFFF};
  FarPtr before = kernel().get_vector(0x1C);
  FarPtr first = kernel().add_interrupt_handler([](vpc::InterruptFrame&) {});
  FarPtr second = kernel().add_interrupt_handler([](vpc::InterruptFrame&) {});
  HOOK_INTERRUPT(rt, 0x1C, first, kSlot, kRecord);
  // The slot now holds the old vector, so this call does nothing and the first handler stays.
  HOOK_INTERRUPT(rt, 0x1C, second, kSlot, kRecord);
  EXPECT_EQ(kernel().get_vector(0x1C), first);
  EXPECT_EQ(rt.data<FarPtr>(kSlot), before) << "the handler's chain target";
  EXPECT_EQ(rt.words().control.hook_chain.get(), kRecord);
  HOOK_INTERRUPT(rt, 0x08, second, kSecondSlot, kSecondRecord);
  const auto& r = rt.data<HookedVectorRecord>(kSecondRecord);
  // The later record leads to the earlier one, so the exit routine can reach both from the head.
  EXPECT_EQ(r.next.get(), kRecord);
  EXPECT_EQ(r.number.get(), 0x08);
  // Called through the pointer that hooking installed, which also proves that it was set.
  rt.control.exit_routine(rt);
  EXPECT_EQ(kernel().get_vector(0x1C), before);
  EXPECT_EQ(kernel().get_vector(0x08), vpc::bios_handler(0x08));
  EXPECT_EQ(rt.words().control.hook_chain.get(), kSecondRecord) << "the chain stays";
}

TEST_F(VectorsTest, ExitRoutineIsEmptyUntilAVectorIsHooked) {
  Runtime& rt = runtime();
  EXPECT_EQ(rt.control.exit_routine, &do_nothing);
}

TEST_F(VectorsTest, SwapInterruptVectorReturnsThePreviousOne) {
  Runtime& rt = runtime();
  FarPtr before = kernel().get_vector(0x24);
  // A far pointer lists its offset first, so 1234h is the offset and 5678h the segment. The
  // segment is widened before the shift to keep it unsigned.
  EXPECT_EQ(SWAP_INTERRUPT_VECTOR(rt, 0x24, 0x1234, 0x5678), (std::uint32_t{before.segment} << 16) | before.offset);
  EXPECT_EQ(kernel().get_vector(0x24), (FarPtr{0x1234, 0x5678}));
}

TEST_F(VectorsTest, BreakAndErrorVectorsSwapWithThePspStubsAndBackAgain) {
  Runtime& rt = runtime();
  FarPtr before[3] = {kernel().get_vector(0x1B), kernel().get_vector(0x23), kernel().get_vector(0x24)};
  SWAP_BREAK_AND_ERROR_VECTORS(rt);
  // The runtime has already set up the stubs, so the first exchange brings them in: the return
  // stub at 7Fh twice and the fail stub at 7Dh for critical errors.
  EXPECT_EQ(kernel().get_vector(0x1B), (FarPtr{0x7F, psp()}));
  EXPECT_EQ(kernel().get_vector(0x23), (FarPtr{0x7F, psp()}));
  EXPECT_EQ(kernel().get_vector(0x24), (FarPtr{0x7D, psp()}));
  SWAP_BREAK_AND_ERROR_VECTORS(rt);
  EXPECT_EQ(kernel().get_vector(0x1B), before[0]);
  EXPECT_EQ(kernel().get_vector(0x23), before[1]);
  EXPECT_EQ(kernel().get_vector(0x24), before[2]);
}

TEST_F(VectorsTest, OwnProcessAndBreakCheckReturnWhatWasThere) {
  Runtime& rt = runtime();
  // Some process other than the program's own, so the switch has a visible effect.
  kernel().set_current_psp(0x4321);
  EXPECT_EQ(SWITCH_TO_OWN_PROCESS(rt), 0x4321);
  EXPECT_EQ(kernel().current_psp(), psp());
  SET_CURRENT_PROCESS(rt, 0x4321);
  EXPECT_EQ(kernel().current_psp(), 0x4321);
  kernel().set_break_check(true);
  EXPECT_EQ(DISABLE_BREAK_CHECK(rt), 1);
  EXPECT_FALSE(kernel().break_check());
  // The first call has switched checking off, so only its result tells the original state.
  EXPECT_EQ(DISABLE_BREAK_CHECK(rt), 0);
}

}  // namespace
}  // namespace mrv::rt
