// The conventional-memory arena: a chain of memory control blocks from the first MCB to 640 KiB, walked and
// changed as DOS functions 48h, 49h and 4Ah do (first fit, free neighbours joined when met, 'Z' ends the chain).
// The caller holds the kernel lock. A change that writes several control blocks keeps their before-images in
// the control area's undo log until it is whole, so one cut short by its process's death can be undone.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

constexpr std::uint16_t kErrorChainBroken = 7;
constexpr std::uint16_t kErrorNoMemory = 8;
constexpr std::uint16_t kErrorInvalidBlock = 9;

struct ChainResult {
  std::uint16_t value = 0;  // the block's segment; with error 8 the largest size that could be had
  std::uint16_t error = 0;
  bool ok() const { return error == 0; }
};

struct ChainBlock {
  std::uint16_t mcb;  // segment of the control block; the block itself starts one paragraph higher
  std::uint16_t owner;
  std::uint16_t size;
  bool last;
};

void init_arena(Machine& machine);
// Puts back what a change cut short had written; true when there was one. Kernel lock held, its owner dead.
bool undo_unfinished_chain_change(Machine& machine);
// For crash tests: runs in this process before every write of a control block that a change logs.
void set_chain_write_observer(void (*observer)());
// Calls `visit` for every block in order; error 7 when a block is neither 'M' nor 'Z' or runs past 640 KiB.
ChainResult walk_chain(const Machine& machine, const std::function<void(const ChainBlock&)>& visit);
ChainResult allocate_block(Machine& machine, std::uint16_t paragraphs, std::uint16_t owner);
ChainResult free_block(Machine& machine, std::uint16_t segment);
ChainResult resize_block(Machine& machine, std::uint16_t segment, std::uint16_t paragraphs);
// The largest free block (free neighbours counted together).
ChainResult largest_free_block(const Machine& machine);
void free_blocks_of(Machine& machine, std::uint16_t owner);
void set_block_owner(Machine& machine, std::uint16_t segment, std::uint16_t owner);
void set_block_name(Machine& machine, std::uint16_t segment, const char* name);

}  // namespace mrv::vpc
