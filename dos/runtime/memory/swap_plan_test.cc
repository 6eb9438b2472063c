/*
 * Checks the planner on invented layouts first, where each boundary can be set by hand, and then
 * once on the running program. The invented ones are variations of a single base program, changed
 * one or two fields at a time.
 */
#include "dos/runtime/memory/swap_plan.h"

#include <gtest/gtest.h>

#include "dos/runtime/base/runtime_test_support.h"

namespace mrv::rt {
namespace {

// A program at 1000h with a 64 KB data group at 1012h: used data to 4000h, the stack at F000h (a gap of 2812
// paragraphs, 260 above it), the block ending at 2012h, and 4097 free paragraphs above it.
SwapMemory program() {
  SwapMemory m;
  m.psp = 0x1000;
  // The data group starts just one paragraph behind the first movable one (1011h), so the kept low
  // part reaches into it.
  m.data_segment = 0x1012;
  m.block_end = 0x2012;
  m.end_of_used_data = 0x4000;
  m.stack_pointer = 0xF000;
  m.next_block_free = true;
  m.next_block_size = 0x1000;
  return m;
}

// The free block gives 4096 + 1 = 4097 paragraphs and the gap 2812, so needs up to 6909 require no
// swap. A full swap leaves the child 12307 - (4113 + 71) = 8123; a need of 8000 spares only 123,
// below the 256 a partial swap asks for.
TEST(SwapPlan, CasesByWhatTheChildNeeds) {
  struct Case {
    const char* what;
    std::uint16_t carried_bytes;
    std::uint16_t need;
    int case_number;
    std::int32_t result;
  } cases[] = {
      {"the free block above is enough", 0, 4000, 0, 0},
      {"with the gap closed it is", 0, 6000, 1, 0},
      {"the child's block begins inside the program", 0, 7000, 2, 71 + 5398 - (12307 - 7000)},
      {"only the kept low part's place is written", 0x100, 6920, 2, 87},
      {"too little would be left over: all movable memory", 0, 8000, 3, 1285},
      {"more than the program could give", 0, 9000, 3, 1285},
  };
  for (const Case& c : cases) {
    SwapPlan plan = plan_swap(program(), c.carried_bytes, c.need);
    EXPECT_EQ(plan.case_number, c.case_number) << c.what;
    EXPECT_EQ(plan.result, c.result) << c.what;
    EXPECT_EQ(plan.free_without_swap, 4097 + 2812) << c.what;
  }
}

TEST(SwapPlan, MemoryThatCannotBeArrangedFails) {
  SwapMemory used_above = program();
  used_above.next_block_free = false;
  EXPECT_EQ(plan_swap(used_above, 0, 100).result, -1);
  SwapMemory deep_stack = program();
  // The used data now ends at segment 1F12h, four paragraphs above the stack's 1F0Eh.
  deep_stack.end_of_used_data = 0xF000;
  EXPECT_EQ(plan_swap(deep_stack, 0, 100).result, -1) << "the stack below the end of the used data";
  SwapMemory last = program();
  last.next_block_free = false;
  last.last_block = true;
  // With nothing above the program, even a need of 100 has to come out of the gap, hence case 1.
  SwapPlan plan = plan_swap(last, 0, 100);
  EXPECT_EQ(plan.case_number, 1) << "the last block: only the gap";
  EXPECT_EQ(plan.free_without_swap, 2812);
}

class SwapPlanTest : public testing::RuntimeTest {};

TEST_F(SwapPlanTest, PlanOfTheRunningProgramFillsTheBlock) {
  Runtime& rt = runtime();
  SwapRunBlock block{};
  block.child_paragraphs = 0x100;
  EXPECT_EQ(PLAN_SWAP_RUN(rt, block), 0) << "DOS has room above the program";
  EXPECT_GE(block.free_without_swap, 0x100);
  EXPECT_EQ(block.swap_paragraphs, 0);
}

}  // namespace
}  // namespace mrv::rt
