// Finding a program's slot by its PSP while a slot left for its parent still names the same PSP: the memory
// of a program that ended or died is free at once, and the next program loaded may get that very segment.
#include "platform/dos/vpc/process_table.h"

#include <gtest/gtest.h>

namespace mrv::vpc {
namespace {

constexpr std::uint16_t kPsp = 0x1234;

struct LeftSlot {
  const char* what;
  SlotState state;
  std::uint16_t flags;
};

TEST(ProcessTable, ASlotLeftForItsParentGivesItsPspToTheProgramThatHoldsItNow) {
  const LeftSlot cases[] = {
      {"ended, not yet collected", SlotState::kEnded, 0},
      {"resident that died, not yet collected", SlotState::kResident, kSlotGone},
      {"resident that died, collected, not yet freed", SlotState::kResident, kSlotGone | kSlotCollected},
  };
  for (const LeftSlot& c : cases) {
    for (const bool left_first : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (left_first ? ", the lower slot" : ", the higher slot"));
      Machine machine = Machine::create_private();
      ProcessSlot& left = machine.control().slots[left_first ? 0 : 1];
      ProcessSlot& now = machine.control().slots[left_first ? 1 : 0];
      left.psp = kPsp;
      left.flags = c.flags;
      set_slot_state(left, c.state);
      EXPECT_EQ(find_slot(machine, kPsp), nullptr) << "alone, it holds no PSP";
      now.psp = kPsp;
      for (const SlotState st : {SlotState::kStarting, SlotState::kRunning, SlotState::kResident}) {
        set_slot_state(now, st);
        EXPECT_EQ(find_slot(machine, kPsp), &now);
      }
    }
  }
}

}  // namespace
}  // namespace mrv::vpc
