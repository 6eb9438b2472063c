// A resident notifier of the session for tests of the link, added to a fixture of the library's program: laid
// out by hand in a block of its own at the top of memory (so that the program below can still grow), with the
// test's process as the child it started.
#pragma once

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/runtime/notifier/notifier_client.h"
#include "dos/runtime/notifier/notifier_side.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::rt::testing {

template <typename Fixture = RuntimeTest>
class WithResidentNotifier : public Fixture {
 public:
  using Fixture::kernel;
  using Fixture::machine;
  using Fixture::psp;

  static constexpr std::uint16_t kResidentParagraphs = 0x200;
  static constexpr std::uint16_t kStackRecord = 0x300;
  static constexpr std::uint16_t kBlock = 0x400;
  static constexpr std::uint16_t kPath = 0x500;
  static constexpr std::uint16_t kStackFloor = 0x600;
  static constexpr std::uint16_t kStackTop = 0x6F0;
  static constexpr char kPathText[] = "C:\\MRV\\DATA\\F007";
  static constexpr std::uint16_t kPathCut = kPath + 12;

  void make_resident() {
    const std::uint16_t own = machine().template record_at<vpc::MemoryControlBlock>(psp() - 1).size;
    if (own > 0x4000) {
      ASSERT_TRUE(kernel().resize_memory(psp(), own - kResidentParagraphs - 1).ok());
    }
    // Whatever lies free below the top stays free.
    const std::uint16_t largest = kernel().allocate_memory(0xFFFF).value;
    vpc::ChainResult filler{};
    if (largest > kResidentParagraphs + 1) {
      filler = kernel().allocate_memory(largest - kResidentParagraphs - 1);
      ASSERT_TRUE(filler.ok());
    }
    vpc::ChainResult r = kernel().allocate_memory(kResidentParagraphs);
    ASSERT_TRUE(r.ok());
    if (filler.value != 0) kernel().free_memory(filler.value);
    seg_ = r.value;
    vpc::set_block_owner(machine(), seg_, seg_);
    std::memset(machine().at(seg_), 0, kResidentParagraphs * 16);
    auto& link = machine().template record_at<NotifierLink>(seg_, kNotifierLinkOffset);
    std::memcpy(link.signature, kLibrarySignature, 4);
    link.block_offset = kBlock;
    link.block_segment = seg_;
    link.stack_record = kStackRecord;
    auto& words = stack();
    words.popup_floor = kStackFloor;
    words.popup_top = kStackTop;
    for (int i = 0; i < kNotifierStackBytes; ++i) *machine().at(seg_, kStackFloor + i) = static_cast<std::uint8_t>(i);
    std::memcpy(machine().at(seg_, kPath), kPathText, sizeof kPathText);
    auto& b = block();
    b.path_text = kPath;
    b.path_cut = kPathCut;
    b.flags = kFlagBlackAndWhite | kFlagPasswordEveryCall;
    b.cursor_shape = 0x0D0E;
    b.colour_set = 3;
    slot_ = vpc::claim_slot(machine());
    ASSERT_NE(slot_, nullptr);
    slot_->psp = seg_;
    slot_->pid = static_cast<std::uint32_t>(::getpid());
    vpc::set_slot_state(*slot_, vpc::SlotState::kResident);
    kernel().psp_record().parent_psp = seg_;
    vpc::find_slot(machine(), psp())->parent_psp = seg_;
  }
  // The tail in the PSP, and in the library's copy once the program has started.
  void set_tail(const std::string& tail) {
    auto& p = kernel().psp_record();
    p.tail_length = static_cast<std::uint8_t>(tail.size());
    std::memcpy(p.tail, tail.data(), tail.size());
    p.tail[tail.size()] = '\r';
    Runtime* rt = this->rt_.get();
    if (rt) std::memcpy(&rt->template data<char>(rt->control.stack_top), tail.c_str(), tail.size() + 1);
  }
  // The resident as the notifier that started this process, and the link attached to it.
  void attach_to_resident() {
    make_resident();
    set_tail(" " + notifier_start_code(7));
    ASSERT_EQ(ATTACH_NOTIFIER_LINK(*this->rt_, link_), 1);
    ASSERT_TRUE(link_.started_by_notifier);
  }
  NotifierSharedBlock& block() { return machine().template record_at<NotifierSharedBlock>(seg_, kBlock); }
  ResidentControlWords& stack() { return machine().template record_at<ResidentControlWords>(seg_, kStackRecord); }
  std::vector<std::uint8_t> resident_memory() {
    return {machine().at(seg_), machine().at(seg_) + kResidentParagraphs * 16};
  }

  std::uint16_t seg_ = 0;
  vpc::ProcessSlot* slot_ = nullptr;
  NotifierClientLink link_;
};

}  // namespace mrv::rt::testing
