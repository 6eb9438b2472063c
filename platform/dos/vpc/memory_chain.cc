/*
 * Keeps an arena of memory blocks as a chain in which each header's size leads to the next one, at
 * segment + 1 + size. The operations that allocate, free or resize check the chain as they walk it
 * and fetch a header through writable() before they alter it, which first copies it to the undo
 * log in the machine's control area. A ChainChange on the stack empties that log when the
 * operation returns, so entries still there mean a change that never finished, and
 * undo_unfinished_chain_change copies them back. Freeing only marks a block; free neighbours are
 * merged later, when an allocation or a resize comes across them.
 */
#include "platform/dos/vpc/memory_chain.h"

#include <algorithm>
#include <cstring>

namespace mrv::vpc {
namespace {

void (*g_before_chain_write)() = nullptr;

const MemoryControlBlock& mcb_at(const Machine& m, std::uint16_t segment) {
  return m.record_at<MemoryControlBlock>(segment);
}

// A control block about to change: its before-image goes to the undo log first (once per change).
MemoryControlBlock& writable(const Machine& m, std::uint16_t segment) {
  ChainUndoLog& log = m.control().chain_undo;
  auto& block = m.record_at<MemoryControlBlock>(segment);
  std::uint32_t n = log.count;
  bool saved = false;
  // A block already logged keeps its first image, so a change that touches it twice is still
  // undone to the state before the change.
  for (std::uint32_t i = 0; i < n && i < kChainUndoEntries; ++i) saved = saved || log.entries[i].segment == segment;
  if (!saved && n < kChainUndoEntries) {
    log.entries[n].segment = segment;
    std::memcpy(log.entries[n].before, &block, sizeof block);
    // The count goes up only after the entry is filled, with release order, so an undo never
    // copies back a half-written image.
    atomic_word(log.count).store(n + 1, std::memory_order_release);
  }
  if (g_before_chain_write) g_before_chain_write();
  return block;
}

// One change of the chain: what it wrote is undone when its process dies before the end.
class ChainChange {
 public:
  // The count is not reset here: it has to be zero already, left so by the end of the last change
  // or by an undo.
  explicit ChainChange(const Machine& m) : log_(m.control().chain_undo) {}
  // Release order keeps the block writes ahead of the cleared count; the other way round, a death
  // in between would leave a partial change with nothing to undo it.
  ~ChainChange() { atomic_word(log_.count).store(0, std::memory_order_release); }
  ChainChange(const ChainChange&) = delete;
  ChainChange& operator=(const ChainChange&) = delete;

 private:
  ChainUndoLog& log_;
};

// The sum is 32 bits wide so that an oversized block shows: 0x9000 + 1 + 0xF000 gives 0x18001,
// which sound() rejects, where 16 bits would wrap to a plausible 0x8001.
std::uint32_t next_of(std::uint16_t segment, const MemoryControlBlock& b) {
  return static_cast<std::uint32_t>(segment) + 1 + b.size;
}

// A last block may end exactly at the arena's end, but an 'M' block must stop short of it, because
// another header has to follow.
bool sound(const MemoryControlBlock& b, std::uint32_t next) {
  if (b.type == 'Z') return next <= kArenaEndSegment;
  return b.type == 'M' && next < kArenaEndSegment;
}

// Joins the free blocks that follow a free block into it.
void join_free_run(const Machine& m, std::uint16_t segment) {
  // This refers to live memory, so the loop condition sees the size and type written by the
  // previous round.
  const MemoryControlBlock& b = mcb_at(m, segment);
  while (b.owner == kOwnerFree && b.type == 'M') {
    auto next = static_cast<std::uint16_t>(next_of(segment, b));
    const MemoryControlBlock& n = mcb_at(m, next);
    // A damaged neighbour is left alone rather than swallowed, so the caller's walk still meets it
    // and reports the broken chain.
    if (n.owner != kOwnerFree || !sound(n, next_of(next, n))) return;
    MemoryControlBlock& w = writable(m, segment);
    // The neighbour's header paragraph is gained as well: 0x100 and 0x10 join to 0x111.
    w.size = static_cast<std::uint16_t>(b.size + 1 + n.size);
    // Taking over a 'Z' makes this block the last one and ends the loop.
    w.type = n.type;
  }
}

// Cuts a block to `paragraphs`, the rest becoming a free block behind it.
void split(const Machine& m, std::uint16_t segment, std::uint16_t paragraphs) {
  // One spare paragraph is enough for a split; the rest is then a header with size 0.
  if (mcb_at(m, segment).size <= paragraphs) return;
  auto rest = static_cast<std::uint16_t>(segment + 1 + paragraphs);
  // The new header lies inside the block's old body, so the bytes logged here are whatever that
  // memory held.
  MemoryControlBlock& r = writable(m, rest);
  MemoryControlBlock& b = writable(m, segment);
  r = MemoryControlBlock{};
  // The rest is filled in before the block is cut, since it needs the old type and size: a 'Z'
  // moves to it, and 0x111 cut to 0x80 leaves 0x111 - 0x80 - 1 = 0x90.
  r.type = b.type;
  r.owner = kOwnerFree;
  r.size = static_cast<std::uint16_t>(b.size - paragraphs - 1);
  b.type = 'M';
  b.size = paragraphs;
}

// The control block of the block at `segment`, when the chain has one there.
ChainResult find_block(const Machine& m, std::uint16_t segment) {
  // The walk goes on after a match, so damage anywhere in the chain gives error 7 before a caller
  // changes anything. On success the value is the header's segment, one below the block's.
  bool found = false;
  ChainResult r = walk_chain(m, [&](const ChainBlock& b) {
    if (b.mcb + 1 == segment) found = true;
  });
  if (!r.ok()) return r;
  if (!found) return {0, kErrorInvalidBlock};
  return {static_cast<std::uint16_t>(segment - 1), 0};
}

}  // namespace

void set_chain_write_observer(void (*observer)()) { g_before_chain_write = observer; }

bool undo_unfinished_chain_change(Machine& machine) {
  ChainUndoLog& log = machine.control().chain_undo;
  std::uint32_t n = std::min<std::uint32_t>(log.count, kChainUndoEntries);
  for (std::uint32_t i = n; i-- > 0;) {
    std::memcpy(&machine.record_at<MemoryControlBlock>(log.entries[i].segment), log.entries[i].before,
                sizeof(MemoryControlBlock));
  }
  // Cleared last, so an undo that is itself cut short can simply run again from the same images.
  log.count = 0;
  return n > 0;
}

void init_arena(Machine& machine) {
  MemoryControlBlock& b = machine.record_at<MemoryControlBlock>(kFirstMcbSegment);
  b = MemoryControlBlock{};
  b.type = 'Z';
  b.owner = kOwnerFree;
  // One paragraph goes to the header, which puts the block's end exactly on kArenaEndSegment, as
  // sound() allows for a 'Z'.
  b.size = static_cast<std::uint16_t>(kArenaEndSegment - kFirstMcbSegment - 1);
}

// Each step moves up by at least one paragraph and the range is checked before a header is read,
// so the walk ends even on a damaged chain. Blocks ahead of the damage have been visited by then.
ChainResult walk_chain(const Machine& machine, const std::function<void(const ChainBlock&)>& visit) {
  std::uint32_t segment = machine.dos().first_mcb_segment;
  for (;;) {
    if (segment < kFirstMcbSegment || segment >= kArenaEndSegment) return {0, kErrorChainBroken};
    const MemoryControlBlock& b = mcb_at(machine, static_cast<std::uint16_t>(segment));
    std::uint32_t next = next_of(static_cast<std::uint16_t>(segment), b);
    if (!sound(b, next)) return {0, kErrorChainBroken};
    visit(ChainBlock{static_cast<std::uint16_t>(segment), b.owner, b.size, b.type == 'Z'});
    if (b.type == 'Z') return {};
    segment = next;
  }
}

ChainResult allocate_block(Machine& machine, std::uint16_t paragraphs, std::uint16_t owner) {
  ChainChange change(machine);
  std::uint16_t largest = 0;
  std::uint32_t segment = machine.dos().first_mcb_segment;
  for (;;) {
    if (segment < kFirstMcbSegment || segment >= kArenaEndSegment) return {0, kErrorChainBroken};
    auto s = static_cast<std::uint16_t>(segment);
    const MemoryControlBlock& b = mcb_at(machine, s);
    if (!sound(b, next_of(s, b))) return {0, kErrorChainBroken};
    if (b.owner == kOwnerFree) {
      // The join may enlarge the block that `b` refers to, so the size test, `largest` and the
      // step onward all use the joined size. Joins stay in place even when the request fails.
      join_free_run(machine, s);
      if (b.size >= paragraphs) {
        split(machine, s, paragraphs);
        MemoryControlBlock& w = writable(machine, s);
        w.owner = owner;
        std::fill(std::begin(w.name), std::end(w.name), 0);
        return {static_cast<std::uint16_t>(s + 1), 0};
      }
      largest = std::max<std::uint16_t>(largest, b.size);
    }
    // A request too big for the arena, such as 0xFFFF, thus serves to ask for the largest free
    // size.
    if (b.type == 'Z') return {largest, kErrorNoMemory};
    segment = next_of(s, b);
  }
}

ChainResult free_block(Machine& machine, std::uint16_t segment) {
  ChainResult r = find_block(machine, segment);
  if (!r.ok()) return r;
  ChainChange change(machine);
  writable(machine, r.value).owner = kOwnerFree;
  return {};
}

ChainResult resize_block(Machine& machine, std::uint16_t segment, std::uint16_t paragraphs) {
  ChainResult r = find_block(machine, segment);
  if (!r.ok()) return r;
  ChainChange change(machine);
  const MemoryControlBlock& b = mcb_at(machine, r.value);
  if (paragraphs > b.size && b.type == 'M') {
    auto next = static_cast<std::uint16_t>(next_of(r.value, b));
    const MemoryControlBlock& n = mcb_at(machine, next);
    if (n.owner == kOwnerFree) {
      // Merging the whole free run first means one look at the next block tells all the room there
      // is to grow into.
      join_free_run(machine, next);
      std::uint32_t available = static_cast<std::uint32_t>(b.size) + 1 + n.size;
      if (available < paragraphs) return {static_cast<std::uint16_t>(available), kErrorNoMemory};
      std::uint8_t type = n.type;
      MemoryControlBlock& w = writable(machine, r.value);
      // The block takes the entire run for now, and split() below gives back what was not asked
      // for.
      w.size = static_cast<std::uint16_t>(available);
      w.type = type;
    }
  }
  // Still too small here means that the block is the last one or that the next one is in use.
  if (paragraphs > b.size) return {b.size, kErrorNoMemory};
  split(machine, r.value, paragraphs);
  // After a shrink, the piece cut off may lie in front of another free block; a used neighbour is
  // left as it is.
  if (b.type == 'M') join_free_run(machine, static_cast<std::uint16_t>(next_of(r.value, b)));
  return {segment, 0};
}

ChainResult largest_free_block(const Machine& machine) {
  std::uint32_t largest = 0, run = 0;
  bool in_run = false;
  ChainResult r = walk_chain(machine, [&](const ChainBlock& b) {
    if (b.owner != kOwnerFree) {
      in_run = false;
      return;
    }
    // Counts the header between two free blocks as join_free_run would, but writes nothing, so a
    // const machine will do.
    run = in_run ? run + 1 + b.size : b.size;
    in_run = true;
    largest = std::max(largest, run);
  });
  if (!r.ok()) return r;
  return {static_cast<std::uint16_t>(largest), 0};
}

void free_blocks_of(Machine& machine, std::uint16_t owner) {
  std::vector<std::uint16_t> owned;
  // The headers are collected first and changed after the walk. If the chain is broken, those
  // found before the break are still freed.
  walk_chain(machine, [&](const ChainBlock& b) {
    if (b.owner == owner) owned.push_back(b.mcb);
  });
  // Each block freed on its own leaves a whole chain: no undo needed.
  for (std::uint16_t s : owned) machine.record_at<MemoryControlBlock>(s).owner = kOwnerFree;
}

// Nothing checks that a block starts here, so the segment must be one that allocate_block handed
// out.
void set_block_owner(Machine& machine, std::uint16_t segment, std::uint16_t owner) {
  machine.record_at<MemoryControlBlock>(static_cast<std::uint16_t>(segment - 1)).owner = owner;
}

void set_block_name(Machine& machine, std::uint16_t segment, const char* name) {
  // Eight bytes, zero-padded but not zero-terminated, as DOS keeps them.
  std::uint8_t(&field)[8] = machine.record_at<MemoryControlBlock>(static_cast<std::uint16_t>(segment - 1)).name;
  // Clearing first keeps the tail of a longer old name from showing behind a shorter new one.
  std::fill(std::begin(field), std::end(field), 0);
  for (std::size_t i = 0; i < 8 && name[i]; ++i) field[i] = static_cast<std::uint8_t>(name[i]);
}

}  // namespace mrv::vpc
