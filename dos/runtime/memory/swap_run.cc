#include "dos/runtime/memory/swap_run.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "dos/runtime/memory/ems.h"
#include "dos/runtime/memory/swap_medium.h"
#include "dos/runtime/services/vectors.h"
#include "dos/runtime/memory/xms.h"
#include "platform/dos/vpc/xms_driver.h"

namespace mrv::rt {
namespace {

constexpr std::size_t kLongestTail = 126;
constexpr std::uint8_t kKernelMark[8] = {'S', 'W', 'A', 'P', 'K', 'E', 'R', 'N'};
constexpr std::uint16_t kHeaderTailBytes = sizeof(RtHeader) - 16;  // of the header, in the kept part's first paragraph

struct Piece {
  std::uint16_t segment;
  std::uint32_t paragraphs;
};

std::string near_text(Runtime& rt, std::uint16_t offset, std::size_t limit, bool cut_at_cr) {
  const char* p = reinterpret_cast<const char*>(&rt.data<std::uint8_t>(offset));
  std::string text;
  for (std::size_t i = 0; i < limit && p[i] != 0 && !(cut_at_cr && p[i] == '\r'); ++i) text += p[i];
  return text;
}

// Memory moves in 8 KB steps, upwards when the destination lies lower, downwards when it lies higher.
void move_paragraphs(Runtime& rt, std::uint16_t to, std::uint16_t from, std::uint32_t paragraphs) {
  if (to == from || paragraphs == 0) return;
  std::uint8_t* dst = rt.machine.at(to);
  const std::uint8_t* src = rt.machine.at(from);
  std::size_t bytes = paragraphs * 16u, step = 8192;
  if (to < from) {
    for (std::size_t at = 0; at < bytes; at += step) std::memmove(dst + at, src + at, std::min(step, bytes - at));
  } else {
    for (std::size_t left = bytes; left > 0;) {
      std::size_t n = std::min(step, left);
      left -= n;
      std::memmove(dst + left, src + left, n);
    }
  }
}

using HookedVectors = std::vector<std::pair<std::uint8_t, FarPtr>>;

// Nothing of the program may run from an interrupt while its memory is away: every vector of the hooked
// chain that still names its handler gets its previous value back until the program returns.
HookedVectors release_hooked_vectors(Runtime& rt) {
  HookedVectors hooked;
  std::uint16_t at = rt.words().control.hook_chain;
  for (int i = 0; at != 0 && i < 64; ++i) {
    const auto& r = rt.data<HookedVectorRecord>(at);
    auto number = static_cast<std::uint8_t>(r.number.get());
    FarPtr now = rt.kernel.get_vector(number);
    if (now.segment == rt.control.psp) hooked.emplace_back(number, now);
    at = r.next;
  }
  RESTORE_HOOKED_VECTORS(rt);
  return hooked;
}

void hook_again(Runtime& rt, const HookedVectors& hooked) {
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  for (const auto& [number, handler] : hooked) rt.kernel.set_vector(number, handler);
}

std::int32_t result_of(const vpc::DosResult& r) {
  if (!r.ok()) return -static_cast<std::int32_t>(r.error);
  std::uint16_t word = static_cast<std::uint16_t>(r.value);
  return (word >> 8) == vpc::kEndedResident ? word : (word & 0xFF);
}

}  // namespace

std::int32_t SWAP_AND_RUN(Runtime& rt, SwapRunBlock& block) {
  std::uint16_t promised = block.swap_paragraphs;
  SwapMemory m = current_swap_memory(rt);
  SwapPlan plan = plan_swap(m, block.carried_bytes, block.child_paragraphs);
  if (plan.result < 0 || plan.result > promised) return -1;
  std::string path = near_text(rt, block.program_path, 127, false);
  std::string tail = near_text(rt, block.command_tail, kLongestTail, true);
  if (plan.case_number == 0) return result_of(rt.kernel.exec(path, tail, block.environment));

  const std::uint16_t psp = m.psp;
  const std::uint16_t block_paragraphs = static_cast<std::uint16_t>(m.block_end - psp);
  std::vector<std::uint8_t> copy(rt.machine.at(psp), rt.machine.at(psp) + block_paragraphs * 16u);
  auto restore_copy = [&] { std::memcpy(rt.machine.at(psp), copy.data(), copy.size()); };

  // Close the gap: the part above it moves down onto the end of the used data.
  const auto used_end = static_cast<std::uint16_t>(m.data_segment + (m.end_of_used_data + 15) / 16);
  const auto stack = static_cast<std::uint16_t>(m.data_segment + (m.stack_pointer - 64) / 16);
  const std::uint32_t top = m.block_end - stack;
  const auto closed_end = static_cast<std::uint16_t>(used_end + top);
  move_paragraphs(rt, used_end, stack, top);
  auto open_gap_again = [&] {
    rt.kernel.resize_memory(psp, block_paragraphs);
    move_paragraphs(rt, stack, used_end, top);
  };

  if (plan.case_number == 1) {
    rt.kernel.resize_memory(psp, static_cast<std::uint16_t>(closed_end - psp));
    std::int32_t result = result_of(rt.kernel.exec(path, tail, block.environment));
    open_gap_again();
    return result;
  }

  // Cases 2 and 3: what goes to the medium, and where the child's block begins.
  const auto p0 = static_cast<std::uint16_t>(psp + 0x11);
  const std::uint16_t carried = static_cast<std::uint16_t>((block.carried_bytes + 15) / 16);
  const std::uint16_t kept = static_cast<std::uint16_t>(kSwapKernelParagraphs + carried);
  const std::int32_t free_end = m.block_end + (m.last_block ? 0 : m.next_block_size + 1);
  std::vector<Piece> pieces;
  std::uint16_t keep_end;
  if (plan.case_number == 3) {
    pieces.push_back({p0, static_cast<std::uint32_t>(closed_end - p0)});
    keep_end = static_cast<std::uint16_t>(p0 + kept);
  } else {
    auto child_start = static_cast<std::uint16_t>(free_end - block.child_paragraphs);
    pieces.push_back({p0, kept});
    if (child_start < closed_end) pieces.push_back({child_start, static_cast<std::uint32_t>(closed_end - child_start)});
    keep_end = child_start;
  }
  HookedVectors hooked = release_hooked_vectors(rt);
  SwapMedium medium(rt, block.medium, block.medium_handle, block.medium_offset);
  for (const Piece& piece : pieces) {
    if (!medium.transfer(piece.segment, piece.paragraphs, true)) {
      hook_again(rt, hooked);
      rt.kernel.resize_memory(psp, block_paragraphs);
      restore_copy();
      return -1;
    }
  }
  // The kernel's records in the kept low part, behind the header's last bytes (its state, which other
  // programs read, stays where they look), the caller's area behind them; the header names the kernel's
  // segment while the child runs (the medium brings the previous word back).
  std::memset(rt.machine.at(p0, kHeaderTailBytes), 0, kSwapKernelParagraphs * 16u - kHeaderTailBytes);
  std::memcpy(rt.machine.at(p0, kHeaderTailBytes), kKernelMark, sizeof kKernelMark);
  rt.header().reserved_10 = p0;
  if (carried)
    std::memcpy(rt.machine.at(p0, kSwapKernelParagraphs * 16), rt.machine.at(block.carried_area.segment, block.carried_area.offset),
                block.carried_bytes);

  rt.kernel.resize_memory(psp, static_cast<std::uint16_t>(keep_end - psp));
  std::int32_t result = result_of(rt.kernel.exec(path, tail, block.environment));
  if (!rt.kernel.resize_memory(psp, static_cast<std::uint16_t>(closed_end - psp)).ok()) {
    // A child that stayed resident where the program lay: its memory cannot come back.
    rt.kernel.terminate(1);
  }
  const std::uint8_t* kept_carried = rt.machine.at(p0, kSwapKernelParagraphs * 16);
  std::vector<std::uint8_t> carried_now(kept_carried, kept_carried + block.carried_bytes);
  medium.rewind();
  bool read_back = true;
  for (const Piece& piece : pieces) read_back = medium.transfer(piece.segment, piece.paragraphs, false) && read_back;
  if (read_back) {
    open_gap_again();
  } else {
    rt.kernel.resize_memory(psp, block_paragraphs);
    restore_copy();
  }
  if (carried)
    std::memcpy(rt.machine.at(block.carried_area.segment, block.carried_area.offset), carried_now.data(),
                block.carried_bytes);
  hook_again(rt, hooked);
  return result;
}

}  // namespace mrv::rt
