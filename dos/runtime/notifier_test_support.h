// For tests of the notifier's link: a resident notifier of the session laid out by hand in a block of its own
// at the top of memory (its PSP words, the shared block with the path text and its cut, the pop-up stack
// record), its process slot resident, and the test's own program made the child it started.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "dos/runtime/notifier_link.h"
#include "dos/runtime/program_image.h"
#include "platform/dos/kernel.h"
#include "platform/dos/memory_chain.h"
#include "platform/dos/process_table.h"

namespace mrv::rt::testing {

struct FakeNotifierLayout {
  static constexpr std::uint16_t kResidentParagraphs = 0x200;
  static constexpr std::uint16_t kStackRecord = 0x300;
  static constexpr std::uint16_t kBlock = 0x400;
  static constexpr std::uint16_t kPath = 0x500;
  static constexpr std::uint16_t kStackFloor = 0x600;
  static constexpr std::uint16_t kStackTop = 0x6F0;
  static constexpr char kPathText[] = "C:\\MRV\\DATA\\F007";
  static constexpr std::uint16_t kPathCut = kPath + 12;
};

struct FakeNotifier {
  std::uint16_t segment = 0;
  vpc::ProcessSlot* slot = nullptr;
};

// The resident, with the shared block's flags, cursor and colour set given; call it inside ASSERT_NO_FATAL_FAILURE.
inline void make_fake_notifier(vpc::Kernel& kernel, FakeNotifier& out) {
  using L = FakeNotifierLayout;
  vpc::Machine& machine = kernel.machine();
  const std::uint16_t psp = kernel.psp();
  // The resident sits at the top, above the program's (shrunk) block.
  const std::uint16_t own = machine.record_at<vpc::MemoryControlBlock>(psp - 1).size;
  if (own > 0x4000) {
    ASSERT_TRUE(kernel.resize_memory(psp, own - L::kResidentParagraphs - 1).ok());
  }
  vpc::ChainResult r = kernel.allocate_memory(L::kResidentParagraphs);
  ASSERT_TRUE(r.ok());
  const std::uint16_t seg = r.value;
  out.segment = seg;
  vpc::set_block_owner(machine, seg, seg);
  std::memset(machine.at(seg), 0, L::kResidentParagraphs * 16);
  auto& link = machine.record_at<NotifierLink>(seg, kNotifierLinkOffset);
  std::memcpy(link.signature, kLibrarySignature, 4);
  link.block_offset = L::kBlock;
  link.block_segment = seg;
  link.stack_record = L::kStackRecord;
  auto& stack = machine.record_at<ResidentControlWords>(seg, L::kStackRecord);
  stack.popup_floor = L::kStackFloor;
  stack.popup_top = L::kStackTop;
  for (int i = 0; i < kNotifierStackBytes; ++i) *machine.at(seg, L::kStackFloor + i) = static_cast<std::uint8_t>(i);
  std::memcpy(machine.at(seg, L::kPath), L::kPathText, sizeof L::kPathText);
  auto& b = machine.record_at<NotifierSharedBlock>(seg, L::kBlock);
  b.path_text = L::kPath;
  b.path_cut = L::kPathCut;
  out.slot = vpc::claim_slot(machine);
  ASSERT_NE(out.slot, nullptr);
  out.slot->psp = seg;
  out.slot->pid = static_cast<std::uint32_t>(::getpid());
  vpc::set_slot_state(*out.slot, vpc::SlotState::kResident);
  kernel.psp_record().parent_psp = seg;
  vpc::find_slot(machine, psp)->parent_psp = seg;
}

}  // namespace mrv::rt::testing
