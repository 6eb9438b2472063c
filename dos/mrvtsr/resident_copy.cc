/*
 * Finds a copy of the program that already sits in the machine's memory, and removes, disables or
 * enables it. settle_resident_copy makes the choice: it looks for the copy, reads the wish from
 * the tail and asks loaded_after whether removal is possible. The copy's state is reached through
 * its PSP: the header there gives the data segment, which holds the mark, the control words and
 * the chain of hooked vectors. The helpers that follow this path take a PSP that
 * find_resident_copy has accepted.
 */
#include "dos/mrvtsr/resident_copy.h"

#include <cstring>
#include <vector>

#include "dos/mrvtsr/loader_switches.h"
#include "dos/runtime/screen/console_output.h"
#include "platform/dos/vpc/machine.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::mrvtsr {
namespace {

constexpr int kChainLimit = 256;  // a chain of records in one data group cannot be longer

rt::RtHeader& header_of(vpc::Machine& m, std::uint16_t psp) { return m.record_at<rt::RtHeader>(psp, rt::kImageOffset); }

// Follows the header's data segment without a check; is_copy tests its bounds before the first
// use.
ResidentMark& mark_of(vpc::Machine& m, std::uint16_t psp) {
  return m.record_at<ResidentMark>(header_of(m, psp).data_segment, kResidentMarkOffset);
}

// The program's marks, read only where they lie inside the block of the PSP.
bool is_copy(vpc::Machine& m, const vpc::ChainBlock& b) {
  // A block's memory starts one paragraph above its control record, and b.size counts paragraphs.
  const auto psp = static_cast<std::uint16_t>(b.mcb + 1);
  const std::uint32_t begin = psp * 16u;
  const std::uint32_t end = begin + b.size * 16u;
  // The block must be large enough for the header before any of it is read.
  if (end < begin + rt::kImageOffset + sizeof(rt::RtHeader)) return false;
  const rt::RtHeader& h = header_of(m, psp);
  if (h.mark[0] != 'R' || h.mark[1] != 'T' || std::memcmp(h.signature, rt::kLibrarySignature, 4) != 0) return false;
  const std::uint32_t mark = h.data_segment * 16u + kResidentMarkOffset;
  // The data segment was read from memory that may belong to any program, so the mark must lie
  // within the block before it is compared.
  if (mark < begin || mark + sizeof(ResidentMark) > end) return false;
  return std::memcmp(mark_of(m, psp).program, kProgramMark, sizeof kProgramMark) == 0;
}

// The copy's hooked-vector records, from the chain head among its resident control words.
std::vector<rt::HookedVectorRecord> hooked_vectors(vpc::Machine& m, std::uint16_t copy) {
  const rt::RtHeader& h = header_of(m, copy);
  const std::uint16_t segment = h.data_segment;
  std::vector<rt::HookedVectorRecord> records;
  std::uint16_t at = m.record_at<rt::ResidentControlWords>(segment, h.control_words).hook_chain;
  for (int i = 0; at != 0 && i < kChainLimit; ++i) {
    records.push_back(m.record_at<rt::HookedVectorRecord>(segment, at));
    at = records.back().next;
  }
  return records;
}

void say(rt::Runtime& rt, const char* line) { rt::console_printf(rt, "%s\n", {line}); }

}  // namespace

ResidentMark& own_mark(rt::Runtime& rt) { return rt.data<ResidentMark>(kResidentMarkOffset); }

std::uint16_t find_resident_copy(rt::Runtime& rt) {
  vpc::Machine& m = rt.machine;
  std::uint16_t found = 0;
  vpc::walk_chain(m, [&](const vpc::ChainBlock& b) {
    const auto psp = static_cast<std::uint16_t>(b.mcb + 1);
    // Only a block that is its owner's PSP counts, this start's own is passed over, and the first
    // match is kept.
    if (found != 0 || b.owner != psp || psp == rt.control.psp) return;
    vpc::ProcessSlot* slot = vpc::find_live_slot(m, psp);
    if (slot && vpc::slot_state(*slot) == vpc::SlotState::kResident && is_copy(m, b)) found = psp;
  });
  return found;
}

// The chain walk looks for foreign blocks and the vectors are compared afterwards; either one is
// enough for true.
bool loaded_after(rt::Runtime& rt, std::uint16_t copy) {
  bool above = false;
  bool after = false;
  const vpc::ChainResult walked = vpc::walk_chain(rt.machine, [&](const vpc::ChainBlock& b) {
    if (b.mcb + 1 == copy) above = true;
    const std::uint16_t owner = b.owner;
    // Free blocks, the copy's further blocks and those of this start do not count. This start
    // usually lies above the copy itself, so without the last test removal would be refused.
    if (above && owner != vpc::kOwnerFree && owner != copy && owner != rt.control.psp) after = true;
  });
  if (!walked.ok()) return true;  // a broken chain proves nothing safe
  for (const rt::HookedVectorRecord& r : hooked_vectors(rt.machine, copy)) {
    // Only the segment is compared: a handler at another offset in the copy's segment still counts
    // as its own.
    if (rt.kernel.get_vector(static_cast<std::uint8_t>(r.number.get())).segment != copy) after = true;
  }
  return after;
}

// Stored atomically because the copy's hot key handler and background step load the same word
// atomically.
void set_copy_disabled(rt::Runtime& rt, std::uint16_t copy, bool disabled) {
  vpc::atomic_word(mark_of(rt.machine, copy).disabled).store(disabled ? 1 : 0);
}

// The order matters: the vectors are read from the copy's memory and put back before that memory
// is freed, so that no interrupt leads into a freed block.
void REMOVE_RESIDENT_COPY(rt::Runtime& rt, std::uint16_t copy) {
  vpc::Machine& m = rt.machine;
  set_copy_disabled(rt, copy, true);  // no client is called up from here on
  for (const rt::HookedVectorRecord& r : hooked_vectors(m, copy)) {
    rt.kernel.set_vector(static_cast<std::uint8_t>(r.number.get()), rt::FarPtr{r.old_offset, r.old_segment});
  }
  rt::RtHeader& h = header_of(m, copy);
  // Without these two letters is_copy no longer takes the block for a copy.
  h.mark[0] = 0;
  h.mark[1] = 0;
  // The walk only collects segments; freeing waits until it is over, so the chain does not change
  // underneath it.
  std::vector<std::uint16_t> blocks;
  vpc::walk_chain(m, [&](const vpc::ChainBlock& b) {
    const auto segment = static_cast<std::uint16_t>(b.mcb + 1);
    if (b.owner == copy && segment != copy) blocks.push_back(segment);
  });
  for (std::uint16_t segment : blocks) rt.kernel.free_memory(segment);
  rt.kernel.free_memory(copy);  // its PSP's block last: that ends it
}

bool removal_asked(const std::string& tail) {
  for (const std::string& s : switch_tokens(tail)) {
    // Compares the beginning only, so any token starting with R asks for removal, while H needs
    // the C behind it.
    if (s.rfind('R', 0) == 0 || s.rfind("HC", 0) == 0) return true;
  }
  return false;
}

// "/NI /Q" gives true; "/Q" alone, an empty tail or "/NI /R" gives false.
bool only_in_out_asked(const std::string& tail) {
  bool in_out = false;
  for (const std::string& s : switch_tokens(tail)) {
    if (s == "NI" || s == "NO")
      in_out = true;
    else if (s != "Q")
      return false;
  }
  return in_out;
}

// Nothing is returned in one case only: no copy, no wish to remove, and a tail that asks for more
// than IN or OUT. Every other path returns 1, whether the request succeeded or not.
std::optional<int> settle_resident_copy(rt::Runtime& rt, const std::string& tail) {
  const std::uint16_t copy = find_resident_copy(rt);
  const bool remove = removal_asked(tail);
  if (copy == 0) {
    // An IN or OUT request is for a resident copy; with none, such a start has nothing to do.
    if (!remove) return only_in_out_asked(tail) ? std::optional<int>(1) : std::nullopt;
    say(rt, "Cannot remove: MRVTSR was not resident.");
  } else if (!remove) {
    // Also lifts the disabling that an earlier refused removal left behind.
    set_copy_disabled(rt, copy, false);
    say(rt, "The resident MRVTSR was enabled.");
  } else if (loaded_after(rt, copy)) {
    set_copy_disabled(rt, copy, true);
    say(rt, " MRVTSR is disabled (cannot unload).");
  } else {
    REMOVE_RESIDENT_COPY(rt, copy);
    say(rt, " MRVTSR was removed.");
  }
  return 1;
}

}  // namespace mrv::mrvtsr
