// Planning a swap-out to run another program: how much of the program must leave conventional memory for the
// child to get the paragraphs it asks for. The program keeps a low part (the swap kernel's 71 paragraphs and
// the caller's carried area, behind the program's first image paragraph); the free gap between the end of
// the used data and the stack (less 64 bytes) and a free block above the program count towards the child
// first. Case 0: the free memory above is enough; case 1: with the gap closed it is; otherwise the number of
// paragraphs that go to the medium, all movable memory (case 3) or only what the child's block needs beyond
// the free memory (case 2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// The caller's parameter block, 16-bit words; the path and the tail are data-group offsets.
struct SwapRunBlock {
  FarPtr carried_area;  // kept in the low part during the run and copied back; 0 when not needed
  le16 carried_bytes;
  le16 program_path;  // zero-terminated, at most 127 characters used
  le16 command_tail;  // zero- or CR-terminated, at most 126 characters used
  le16 environment;   // 0: a copy of the parent's
  le16 child_paragraphs;
  le16 medium;  // 0xFFFF XMS, 0 a disk file, else the EMS page-frame segment
  le16 medium_handle;
  le32 medium_offset;
  le16 swap_paragraphs;       // PLAN_SWAP_RUN's result
  le16 paragraphs_for_child;  // what the child would get with all movable memory swapped
  le16 free_without_swap;     // the free memory above and the gap
};
static_assert(sizeof(SwapRunBlock) == 28);
static_assert(offsetof(SwapRunBlock, child_paragraphs) == 12 && offsetof(SwapRunBlock, swap_paragraphs) == 22);

inline constexpr std::uint16_t kSwapKernelParagraphs = 71;

// The memory a plan is made over, in absolute segments; the stack pointer is a data-group offset.
struct SwapMemory {
  std::uint16_t psp = 0;
  std::uint16_t block_end = 0;     // the first segment behind the program's DOS block
  std::uint16_t data_segment = 0;  // the data group's start, which also ends the code part
  std::uint16_t end_of_used_data = 0;
  std::uint16_t stack_pointer = 0;
  bool last_block = false;         // no block follows the program's
  bool next_block_free = false;    // the block that follows is free
  std::uint16_t next_block_size = 0;
};

struct SwapPlan {
  std::int32_t result = -1;  // paragraphs to swap; -1 when the memory cannot be arranged
  int case_number = -1;
  std::int32_t paragraphs_for_child = 0;
  std::int32_t free_without_swap = 0;
};

SwapPlan plan_swap(const SwapMemory& memory, std::uint16_t carried_bytes, std::uint16_t child_paragraphs);
// The program's memory as it stands now.
SwapMemory current_swap_memory(Runtime& rt);
// Fills words 11 to 13 of the block; the paragraphs to swap or -1.
std::int32_t PLAN_SWAP_RUN(Runtime& rt, SwapRunBlock& block);

}  // namespace mrv::rt
