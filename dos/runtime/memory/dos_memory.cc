/*
 * Extends the program's own DOS block, measures the largest free block and fetches the program's
 * path. init_allocate_paragraphs must run before the first allocation, since it sets the base and
 * limit that ALLOCATE_PARAGRAPHS works from. On going resident, prepare_allocated_move comes
 * before keep_allocated_paragraphs: the second adds to resident_paragraphs, from which both work
 * out the new place.
 */
#include "dos/runtime/memory/dos_memory.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/vpc/process_image.h"

namespace mrv::rt {
namespace {

constexpr std::uint32_t kFailure = 0xFFFF0000;

std::uint32_t failure(const ControlWords& c) {
  return kFailure | (c.allocation_limit > c.allocation_base ? c.allocation_limit - c.allocation_base : 0u);
}

// Where the allocated paragraphs go once the kept data has moved down.
std::uint16_t resident_allocation_start(const ControlWords& c) {
  return static_cast<std::uint16_t>(c.psp + c.resident_paragraphs);
}

std::uint16_t first_memory_block(Runtime& rt) {
  if (rt.control.psp >= vpc::kArenaEndSegment) return static_cast<std::uint16_t>(rt.control.psp - 1);
  vpc::Registers r{};
  r.ax = 0x5200;
  rt.kernel.dos_call(r);
  return rt.machine.record_at<le16>(r.es, static_cast<std::uint16_t>(r.bx - 2));
}

}  // namespace

std::uint32_t ALLOCATE_PARAGRAPHS(Runtime& rt, std::uint16_t n) {
  ControlWords& c = rt.control;
  // 32 bits keep the carry: base 0x9000 plus 0x8000 gives 0x11000, not a small segment that would
  // pass the limit check.
  std::uint32_t top = static_cast<std::uint32_t>(c.allocation_base) + n;
  if (top > 0xFFFF || top > c.allocation_limit) return failure(c);
  // The block is sized from the PSP: with the PSP at 0x1000 and the base at 0x1200, 0x10
  // paragraphs ask for a size of 0x210 and return segment 0x1200.
  vpc::ChainResult r = rt.kernel.resize_memory(c.psp, static_cast<std::uint16_t>(top - c.psp));
  if (!r.ok()) {
    // On failure the value is the largest size the block can reach, so the limit drops to what is
    // really there. With the PSP at 0x1000, the base at 0x1200 and a value of 0x300, the caller
    // gets 0xFFFF0100.
    c.allocation_limit = static_cast<std::uint16_t>(std::min<std::uint32_t>(0xFFFF, c.psp + r.value));
    return failure(c);
  }
  std::uint16_t segment = c.allocation_base;
  c.allocation_base = static_cast<std::uint16_t>(top);
  c.allocation_total = static_cast<std::uint16_t>(c.allocation_total + n);
  return segment;
}

std::uint16_t GET_LARGEST_FREE_MEMORY(Runtime& rt) {
  std::uint32_t segment = first_memory_block(rt);
  std::uint32_t largest = 0, run = 0;
  int run_owner = -1;
  for (int blocks = 0; blocks < 0x10000 && segment <= 0xFFFF; ++blocks) {
    const auto& b = rt.machine.record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(segment));
    if (b.type != 'M' && b.type != 'Z') return 0;
    // A free neighbour's control block becomes usable once joined, hence the extra 1: 0x100 + 1 +
    // 0x100 = 0x201.
    run = b.owner == run_owner ? run + 1 + b.size : b.size.get();
    run_owner = b.owner;
    if (b.owner == vpc::kOwnerFree && segment < vpc::kArenaEndSegment) {
      std::uint32_t below = std::min<std::uint32_t>(run, vpc::kArenaEndSegment - segment - 1);
      largest = std::max(largest, below);
    }
    if (b.type == 'Z') return static_cast<std::uint16_t>(std::min<std::uint32_t>(largest, 0xFFFF));
    segment += 1u + b.size;
  }
  return 0;
}

std::uint16_t GET_PROGRAM_PATH(Runtime& rt, char* buffer) {
  if ((rt.kernel.dos_version() & 0xFF) < 3) return 0;
  std::string path = vpc::environment_program_path(rt.machine, rt.control.environment_segment);
  // 65 characters and the terminator just fit.
  if (path.empty() || path.size() + 1 > kProgramPathBytes) return 0;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<std::uint16_t>(path.size());
}

void init_allocate_paragraphs(Runtime& rt) {
  ControlWords& c = rt.control;
  const auto& b = rt.machine.record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(c.psp - 1));
  c.allocation_start = static_cast<std::uint16_t>(c.psp + b.size);
  c.allocation_base = c.allocation_start;
  c.allocation_limit = rt.psp().memory_top;
  c.allocation_total = 0;
}

void prepare_allocated_move(Runtime& rt) {
  ControlWords& c = rt.control;
  if (c.allocation_total == 0 || !c.relocation_hook) return;
  c.relocation_hook(rt, static_cast<std::uint16_t>(c.allocation_start - resident_allocation_start(c)));
}

void keep_allocated_paragraphs(Runtime& rt) {
  ControlWords& c = rt.control;
  if (c.allocation_total == 0) return;
  // memmove, because a move shorter than the data makes source and destination overlap.
  std::memmove(rt.machine.at(resident_allocation_start(c)), rt.machine.at(c.allocation_start),
               static_cast<std::size_t>(c.allocation_total) * 16);
  c.resident_paragraphs = static_cast<std::uint16_t>(c.resident_paragraphs + c.allocation_total);
}

}  // namespace mrv::rt
