/*
 * Checks the free-memory walk against a chain the test cuts up, joins and breaks, and the program
 * path against its DOS version and length limits.
 */
#include "dos/runtime/memory/dos_memory.h"

#include <gtest/gtest.h>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/memory_chain.h"

namespace mrv::rt {
namespace {

using DosMemoryTest = testing::RuntimeTest;

TEST_F(DosMemoryTest, LargestFreeMemoryJoinsFreeNeighboursAndIsZeroForABrokenChain) {
  Runtime& rt = runtime();
  EXPECT_EQ(GET_LARGEST_FREE_MEMORY(rt), vpc::largest_free_block(machine()).value);
  vpc::ChainResult a = kernel().allocate_memory(0x100);
  vpc::ChainResult b = kernel().allocate_memory(0x100);
  vpc::ChainResult c = kernel().allocate_memory(0x100);
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  std::uint16_t rest = GET_LARGEST_FREE_MEMORY(rt);
  kernel().free_memory(a.value);
  kernel().free_memory(b.value);
  EXPECT_EQ(GET_LARGEST_FREE_MEMORY(rt), rest) << "the rest behind c is still the largest";
  // The inner call asks for more than there is and fails with the largest size c can have; the
  // outer call then takes exactly that, leaving a and b as the free space.
  kernel().resize_memory(c.value, kernel().resize_memory(c.value, 0xFFFF).value);  // c grows over the rest
  EXPECT_EQ(GET_LARGEST_FREE_MEMORY(rt), 0x201) << "a and b joined, with b's control block";
  // A control block must be marked 'M' or 'Z'; it lies one paragraph below the block's segment.
  machine().record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(b.value - 1)).type = 'X';
  EXPECT_EQ(GET_LARGEST_FREE_MEMORY(rt), 0);
}

TEST_F(DosMemoryTest, ProgramPathComesFromBehindTheEnvironmentAndMustFit) {
  Runtime& rt = runtime();
  char path[kProgramPathBytes];
  EXPECT_EQ(GET_PROGRAM_PATH(rt, path), 11);
  EXPECT_STREQ(path, "C:\\TEST.EXE");
  machine().dos().version_major = 2;
  EXPECT_EQ(GET_PROGRAM_PATH(rt, path), 0) << "DOS 2 keeps no path";
}

TEST_F(DosMemoryTest, ProgramPathOf66BytesWithTheTerminatorDoesNotFit) {
  vpc::Machine m = vpc::Machine::create_private();
  vpc::power_on(m, 0, 0);
  // 3 + 58 + 6 characters need 68 bytes with the terminator, more than the 66 of the buffer.
  std::string long_name = "C:\\" + std::string(58, 'D') + "\\X.EXE";  // 67 characters
  kernel_ = vpc::Kernel::start_detached(std::move(m), long_name);
  Runtime& rt = runtime();
  char path[kProgramPathBytes];
  EXPECT_EQ(GET_PROGRAM_PATH(rt, path), 0);
}

}  // namespace
}  // namespace mrv::rt
