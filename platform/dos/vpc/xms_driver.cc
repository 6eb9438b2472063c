/*
 * Serves extended memory to programs from a table of blocks in the machine's control area. An
 * entry with size 0 is a free handle; free memory is not recorded but worked out from the gaps
 * between used entries. xms_driver dispatches on AH and holds the kernel lock for the whole call,
 * and the helpers that use the table rely on that.
 */
#include "platform/dos/vpc/xms_driver.h"

#include <cstring>

#include "platform/dos/vpc/kernel_lock.h"

namespace mrv::vpc {
namespace {

void ok(Registers& r) { r.ax = 1; }
void fail(Registers& r, std::uint8_t error) {
  r.ax = 0;
  // Only BL takes the error; BH stays the caller's.
  r.bx = static_cast<std::uint16_t>((r.bx & 0xFF00) | error);
}

// The largest free run and the whole free memory, in KB.
std::pair<std::uint32_t, std::uint32_t> free_memory(const ControlArea& c) {
  std::uint32_t largest = 0, total = 0, at = 0;
  for (;;) {
    // Each pass looks for the lowest block at or after `at`, so the table needs no order. With
    // blocks at 0 (100 KB) and 300 (50 KB) the gaps are 0, 200 and the rest from 350. When no
    // block is left, next_used stays at the end and the last gap is still counted.
    std::uint32_t next_used = kExtendedMemoryKb, next_end = kExtendedMemoryKb;
    for (const XmsBlock& b : c.xms) {
      if (b.size_kb != 0 && b.start_kb >= at && b.start_kb < next_used) {
        next_used = b.start_kb;
        next_end = b.start_kb + b.size_kb;
      }
    }
    largest = std::max(largest, next_used - at);
    total += next_used - at;
    if (next_used == kExtendedMemoryKb) return {largest, total};
    at = next_end;
  }
}

// The first free run of `kb` KB, or -1.
std::int64_t find_room(const ControlArea& c, std::uint32_t kb) {
  std::uint32_t at = 0;
  for (;;) {
    std::uint32_t next_used = kExtendedMemoryKb, next_end = kExtendedMemoryKb;
    for (const XmsBlock& b : c.xms) {
      if (b.size_kb != 0 && b.start_kb >= at && b.start_kb < next_used) {
        next_used = b.start_kb;
        next_end = b.start_kb + b.size_kb;
      }
    }
    // Tested before the end check, so the run after the last block can be used too. With blocks at
    // 0 (100 KB) and 300 (50 KB), a request for 150 KB gets 100.
    if (next_used - at >= kb) return at;
    if (next_used == kExtendedMemoryKb) return -1;
    at = next_end;
  }
}

XmsBlock* block_of(ControlArea& c, std::uint16_t handle) {
  // Handles count from 1, as 0 means conventional memory in a move: handle 3 is entry 2. A freed
  // handle gives null.
  if (handle == 0 || handle > kXmsBlocks || c.xms[handle - 1].size_kb == 0) return nullptr;
  return &c.xms[handle - 1];
}

// The bytes a move reaches: conventional memory for handle 0 (below 1 MiB), else inside the block.
std::uint8_t* place(Machine& m, std::uint16_t handle, std::uint32_t offset, std::uint32_t length) {
  if (handle == 0) {
    // The offset holds a segment in its high half: 40000010h is 4000:0010, linear 40010h.
    std::uint32_t linear = linear_address(static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset));
    return linear + length <= kAddressSpaceBytes ? m.memory() + linear : nullptr;
  }
  // The caller must have checked the handle; block_of's result is used here without a test.
  XmsBlock* b = block_of(m.control(), handle);
  std::uint64_t bytes = std::uint64_t{b->size_kb} * 1024;
  // Comparing with the room left avoids a sum that could overflow. In a 400 KB block, offset
  // 409592 leaves 8 bytes, so a length of 16 is refused.
  if (offset > bytes || length > bytes - offset) return nullptr;
  return m.extended_memory() + std::uint64_t{b->start_kb} * 1024 + offset;
}

void move(Machine& m, Registers& r) {
  const XmsMove& mv = m.record_at<XmsMove>(r.ds, r.si);
  std::uint32_t length = mv.length;
  if (length & 1) return fail(r, kXmsBadLength);
  ControlArea& c = m.control();
  // Both handles are checked before either offset, because place needs a valid block.
  if (mv.source_handle != 0 && !block_of(c, mv.source_handle)) return fail(r, kXmsBadSourceHandle);
  if (mv.destination_handle != 0 && !block_of(c, mv.destination_handle)) return fail(r, kXmsBadDestinationHandle);
  std::uint8_t* from = place(m, mv.source_handle, mv.source_offset, length);
  if (!from) return fail(r, kXmsBadSourceOffset);
  std::uint8_t* to = place(m, mv.destination_handle, mv.destination_offset, length);
  if (!to) return fail(r, kXmsBadDestinationOffset);
  // Source and destination may overlap, for instance within one block, which memmove allows.
  // Nothing is written until every check has passed.
  std::memmove(to, from, length);
  ok(r);
}

}  // namespace

bool xms_multiplex(Registers& r) {
  if (r.ax == 0x4300) {
    r.ax = 0x4380;
    return true;
  }
  if (r.ax == 0x4310) {
    r.es = kXmsEntry.segment;
    r.bx = kXmsEntry.offset;
    return true;
  }
  return false;
}

void xms_driver(Machine& machine, Registers& r) {
  KernelLock lock(machine);
  ControlArea& c = machine.control();
  switch (r.ax >> 8) {
    case 0x00:
      r.ax = 0x0300;
      r.bx = 0x0100;
      r.dx = 0;  // no high memory area
      break;
    case 0x08: {
      auto [largest, total] = free_memory(c);
      r.ax = static_cast<std::uint16_t>(largest);
      r.dx = static_cast<std::uint16_t>(total);
      r.bx = static_cast<std::uint16_t>(r.bx & 0xFF00);
      break;
    }
    case 0x09: {
      // The handle is sought before the memory, so when both have run out the error is
      // kXmsNoHandles.
      XmsBlock* free_handle = nullptr;
      for (XmsBlock& b : c.xms) {
        if (b.size_kb == 0) {
          free_handle = &b;
          break;
        }
      }
      if (!free_handle) return fail(r, kXmsNoHandles);
      std::uint32_t kb = r.dx == 0 ? 1 : r.dx.get();  // a block of 0 KB still needs a handle
      std::int64_t at = find_room(c, kb);
      if (at < 0) return fail(r, kXmsFull);
      *free_handle = XmsBlock{static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(kb), 0, 0, 0};
      r.dx = static_cast<std::uint16_t>(free_handle - c.xms + 1);
      ok(r);
      break;
    }
    case 0x0A: {
      // Clearing the entry sets its size to 0, which releases both the handle and its memory.
      XmsBlock* b = block_of(c, r.dx);
      if (!b) return fail(r, kXmsBadHandle);
      if (b->locks) return fail(r, kXmsLocked);
      *b = XmsBlock{};
      ok(r);
      break;
    }
    case 0x0B: move(machine, r); break;
    default: fail(r, kXmsNotImplemented); break;
  }
}

}  // namespace mrv::vpc
