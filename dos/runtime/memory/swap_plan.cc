/*
 * Works out, in paragraphs, how little of the program has to leave memory for a child to fit. The
 * planning is pure arithmetic over a SwapMemory, so it can be run on made-up layouts;
 * PLAN_SWAP_RUN feeds it the live one and copies the answer into the caller's block. Cases are
 * tried from cheapest to dearest, and the first that fits wins.
 */
#include "dos/runtime/memory/swap_plan.h"

#include <algorithm>

namespace mrv::rt {
namespace {

constexpr std::int32_t kStackReserveBytes = 64;
constexpr std::int32_t kSmallestChildSurplus = 256;

std::int32_t paragraphs_of(std::int32_t bytes) { return (bytes + 15) / 16; }

}  // namespace

SwapPlan plan_swap(const SwapMemory& m, std::uint16_t carried_bytes, std::uint16_t child_paragraphs) {
  // The defaults, result and case -1, are the failure answer of the early returns below.
  SwapPlan plan;
  // The kept low part starts behind the first image paragraph.
  const std::int32_t p0 = m.psp + 0x11;
  const std::int32_t carried = paragraphs_of(carried_bytes);
  const std::int32_t kept = kSwapKernelParagraphs + carried;
  const std::int32_t used_end = m.data_segment + paragraphs_of(m.end_of_used_data);
  // The 64 bytes below the stack pointer move with the stack: F000h gives (61440 - 64) / 16 = 3836
  // paragraphs.
  const std::int32_t stack = m.data_segment + (static_cast<std::int32_t>(m.stack_pointer) - kStackReserveBytes) / 16;
  if (m.stack_pointer < kStackReserveBytes || stack < used_end) return plan;
  const std::int32_t gap = stack - used_end;
  std::int32_t above = 0;
  if (!m.last_block) {
    if (!m.next_block_free) return plan;
    // A free block also yields the paragraph of its own control block once it is merged.
    above = m.next_block_size + 1;
  }
  const std::int32_t need = child_paragraphs;
  plan.free_without_swap = above + gap;
  if (above >= need) {
    plan.result = 0;
    plan.case_number = 0;
    return plan;
  }
  if (above + gap >= need) {
    plan.result = 0;
    plan.case_number = 1;
    return plan;
  }
  const std::int32_t top = m.block_end - stack;        // the part above the gap
  const std::int32_t closed_end = used_end + top;      // the program's end once the gap is closed
  const std::int32_t movable = closed_end - carried - p0;
  const std::int32_t free_end = m.block_end + above;
  const std::int32_t for_child = free_end - (p0 + kept);
  plan.paragraphs_for_child = for_child;
  bool low_part_fits = free_end - need >= m.data_segment || p0 + kept <= m.data_segment;
  // The child needs 256 paragraphs to spare for a partial swap; otherwise all movable memory goes.
  if (for_child - need >= kSmallestChildSurplus && kept < movable && low_part_fits) {
    plan.case_number = 2;
    // The child's block ends at free_end. With free_end 12307, need 7000, closed_end 5398 and
    // nothing carried, it starts at 5307 and overlaps 91 paragraphs, so 71 + 91 = 162 are swapped.
    plan.result = need <= above + gap + carried ? kept : kept + (closed_end - carried) - (free_end - need);
  } else {
    plan.case_number = 3;
    plan.result = movable;
  }
  return plan;
}

SwapMemory current_swap_memory(Runtime& rt) {
  SwapMemory m;
  m.psp = rt.control.psp;
  // The control block sits one paragraph below the PSP, and its size leaves that paragraph out, so
  // psp + size is the next control block.
  const auto& mcb = rt.machine.record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(m.psp - 1));
  m.block_end = static_cast<std::uint16_t>(m.psp + mcb.size);
  m.data_segment = rt.data_segment();
  m.end_of_used_data = rt.control.end_of_used_data;
  // The library's own code does not run on the program's stack in this build: the stack is as start-up left
  // it, empty below the command-tail copy.
  m.stack_pointer = rt.control.stack_top;
  m.last_block = mcb.type == 'Z';
  if (!m.last_block) {
    const auto& next = rt.machine.record_at<vpc::MemoryControlBlock>(m.block_end);
    m.next_block_free = next.owner == vpc::kOwnerFree;
    m.next_block_size = next.size;
  }
  return m;
}

std::int32_t PLAN_SWAP_RUN(Runtime& rt, SwapRunBlock& block) {
  SwapPlan plan = plan_swap(current_swap_memory(rt), block.carried_bytes, block.child_paragraphs);
  // The block's words are unsigned, so a negative figure becomes 0; cases 0 and 1 leave it at 0 as
  // well.
  block.paragraphs_for_child = static_cast<std::uint16_t>(std::max(0, plan.paragraphs_for_child));
  block.free_without_swap = static_cast<std::uint16_t>(plan.free_without_swap);
  // After a failed plan the block keeps its earlier swap_paragraphs.
  if (plan.result >= 0) block.swap_paragraphs = static_cast<std::uint16_t>(plan.result);
  return plan.result;
}

}  // namespace mrv::rt
