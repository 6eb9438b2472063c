/*
 * Turns a running program's image into its resident form: a pure calculation fixes the new layout,
 * then go_resident carries it out. The links for adapter code and allocated paragraphs are called
 * before the data segment changes, and the one that keeps the paragraphs after the data has moved.
 */
#include "dos/runtime/startup/residency.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/vpc/machine.h"

namespace mrv::rt {
namespace {

std::uint16_t paragraphs_of(std::uint32_t bytes) { return static_cast<std::uint16_t>((bytes + 15) / 16); }

}  // namespace

ResidencyPlan plan_residency(const ControlWords& c, std::uint16_t data_segment) {
  ResidencyPlan plan;
  std::uint32_t start = kStartupAreaBytes;
  std::uint32_t keep_from = (c.keep_from_offset + 2u) / 16 * 16;
  if (c.keep_from_offset != 0 && keep_from > start) start = keep_from;
  // Caps the start at the rounded end of used data, so a keep-from offset beyond it keeps no data.
  start = std::min<std::uint32_t>(start, paragraphs_of(c.end_of_used_data) * 16u);
  plan.kept_data_start = static_cast<std::uint16_t>(start);
  auto kept_data = static_cast<std::uint16_t>(c.psp + kImageParagraphs);
  // Lowering the segment by the dropped paragraphs keeps every offset valid: with start 0x200,
  // 0x1012 becomes 0x0FF2, and 0FF2:0200 is the old 1012:0000.
  plan.data_segment = static_cast<std::uint16_t>(kept_data - start / 16);
  plan.distance = static_cast<std::uint32_t>(data_segment - plan.data_segment) * 16;
  plan.paragraphs = static_cast<std::uint16_t>(plan.data_segment - c.psp + paragraphs_of(c.end_of_used_data));
  return plan;
}

std::uint16_t go_resident(Runtime& rt) {
  ControlWords& c = rt.control;
  ResidencyPlan plan = plan_residency(c, rt.data_segment());
  c.resident_paragraphs = plan.paragraphs;
  run_going_resident_one_shot(rt);
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  c.going_resident_hook(rt);
  rt.links.move_adapter_code(rt);
  rt.links.move_allocated_paragraphs(rt);
  // Must be taken before the header's segment word changes; afterwards the same expression gives
  // the destination.
  std::uint8_t* from = &rt.data<std::uint8_t>(plan.kept_data_start);
  rt.header().data_segment = plan.data_segment;
  vpc::atomic_byte(rt.header().state).store(kStateResident);
  std::size_t kept = c.end_of_used_data > plan.kept_data_start ? c.end_of_used_data - plan.kept_data_start : 0;
  std::memmove(&rt.data<std::uint8_t>(plan.kept_data_start), from, kept);
  rt.links.keep_allocated_paragraphs(rt);
  c.resident = true;
  // Read back from the control words, since keeping the allocated paragraphs can raise the planned
  // count.
  return c.resident_paragraphs;
}

void SET_RELOCATION_HOOK(Runtime& rt, RelocationHook hook) { rt.control.relocation_hook = std::move(hook); }

}  // namespace mrv::rt
