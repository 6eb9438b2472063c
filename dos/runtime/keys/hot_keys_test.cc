/*
 * Checks the hot-key table, the hooking of interrupt 9 and the keyboard handler's decisions,
 * without running a callback. The table keeps two shift masks per scan code in one byte, the first
 * slot in the low nibble and the second in the high, and a nibble of 0xF is a free slot.
 * KEYBOARD_HANDLER is called directly, byte by byte, and a request it returns is undone with
 * end_popup, so admission and its reversal both show in the header's state byte and the stack top.
 */
#include "dos/runtime/keys/hot_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "dos/runtime/base/runtime_test_support.h"

namespace mrv::rt {
namespace {

class HotKeysTest : public testing::RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  std::uint8_t slots(std::uint8_t scan) { return rt_->hot_key_table().masks[scan]; }
};

TEST_F(HotKeysTest, AddFillsTheFirstSlotThenTheSecondAndRemoveFreesTheMatchingOne) {
  // A list that starts with its end mark leaves the table empty, so the steps begin at 0xFF.
  const std::uint16_t none[] = {0};
  INSTALL_HOT_KEYS(*rt_, none, nullptr, 0, 0);
  struct Step {
    bool add;
    std::uint16_t word;
    std::uint8_t table_byte;
  };
  // Mask 6 takes the low nibble (0xF6) and mask 4 the high one (0x46). With both slots used, mask
  // 8 replaces the second (0x86). Removing mask 1 matches neither, and removing 6 frees the low
  // nibble (0x8F). Mask 0, a key without shift, is a real entry: it gives 0xF0, not an empty slot.
  const Step steps[] = {
      {true, hot_key(0x31, 6), 0xF6},  {true, hot_key(0x31, 4), 0x46},  {true, hot_key(0x31, 8), 0x86},
      {false, hot_key(0x31, 1), 0x86}, {false, hot_key(0x31, 6), 0x8F}, {false, hot_key(0x31, 8), 0xFF},
      {true, hot_key(0x31, 0), 0xF0},  {false, hot_key(0x31, 0), 0xFF},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.word);
    if (s.add)
      ADD_HOT_KEY(*rt_, s.word);
    else
      REMOVE_HOT_KEY(*rt_, s.word);
    EXPECT_EQ(slots(0x31), s.table_byte);
  }
  ADD_HOT_KEY(*rt_, hot_key(0x80, 4));
  REMOVE_HOT_KEY(*rt_, hot_key(0xF0, 4));
  EXPECT_EQ(rt_->header().mark[0], 'R') << "scan codes of 0x80 and above lie outside the table";
}

TEST_F(HotKeysTest, InstallEntersTheListUpToItsEndMarkAndHooksTheKeyboardOnce) {
  vpc::FarPtr before = kernel().get_vector(9);
  const std::uint16_t list[] = {hot_key(0x31, 6), hot_key(0x20, 6), hot_key(0x80, 6), hot_key(0x2E, 6)};
  std::uint16_t record = INSTALL_HOT_KEYS(*rt_, list, nullptr, 0x200, 0x02);
  EXPECT_EQ(slots(0x31), 0xF6);
  EXPECT_EQ(slots(0x20), 0xF6);
  EXPECT_EQ(slots(0x2E), 0xFF) << "behind the end mark";
  EXPECT_EQ(slots(0x00), 0xFF);
  const CallbackRecord& cb = rt_->data<CallbackRecord>(record);
  EXPECT_EQ(cb.routine.get(), 0);
  EXPECT_EQ(cb.stack_need.get(), 0x200);
  EXPECT_EQ(cb.state_bits.get(), kStatePopUp);
  // Flag byte 0x02 with bit 7 added gives 0x82.
  EXPECT_EQ(rt_->words().keyboard.busy_mask, 0x82);
  vpc::FarPtr hooked = kernel().get_vector(9);
  EXPECT_NE(hooked, before);
  EXPECT_EQ(rt_->words().keyboard.save_slot, before);
  // A second install must not save the vector again: the save slot would then hold the program's
  // own handler, and a key passed on would come back to it without end.
  INSTALL_HOT_KEYS(*rt_, list, nullptr, 0, 0);
  EXPECT_EQ(kernel().get_vector(9), hooked);
  EXPECT_EQ(rt_->words().keyboard.save_slot, before);
}

// The handler's steps against their inputs: the table byte, the BIOS shift flags, the E0 prefix, the state
// byte, the busy mask, the callback and the pop-up stack.
TEST_F(HotKeysTest, HandlerAdmissionFollowsTableFlagsPrefixStateBusyMaskAndStack) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint8_t flags;
    std::uint8_t table_byte;
    std::uint8_t state;
    std::uint8_t flag_byte;
    bool callback;
    std::uint16_t need, floor, top;
    bool swallowed;
    std::uint16_t pending;
    bool popup;
  };
  // The E0 prefix adds both Shift bits to the flags: Ctrl alone (4) becomes 4 + 3 = 7, which meets
  // mask 7 but not mask 4. Flags 0x0C with the prefix give 15, the same nibble as a free slot, so
  // that value must not match. For the stack, 0x400 - 0x200 lands on the floor 0x200 and is
  // admitted, while a need of 0x201 ends one byte below it. A need of 0xFFFF is refused although
  // 0x400 - 0xFFFF would wrap to 0x401 in 16 bits, above the floor.
  const Case cases[] = {
      {"Ctrl+Up", {0x48}, 0x04, 0xF4, 0, 2, true, 0x100, 0x200, 0x400, true, 0x0448, true},
      {"Ctrl+grey Up against mask 4", {0xE0, 0x48}, 0x04, 0xF4, 0, 2, true, 0x100, 0x200, 0x400, false, 0, false},
      {"Ctrl+grey Up against mask 7", {0xE0, 0x48}, 0x04, 0x74, 0, 2, true, 0x100, 0x200, 0x400, true, 0x0748, true},
      {"shift nibble 15 never meets an empty slot", {0xE0, 0x48}, 0x0C, 0xF4, 0, 2, true, 0, 0, 0x400, false, 0, false},
      {"no hot key on the scan code", {0x48}, 0x04, 0xFF, 0, 2, true, 0, 0, 0x400, false, 0, false},
      {"a release", {0xC8}, 0x04, 0xF4, 0, 2, true, 0, 0, 0x400, false, 0, false},
      {"Shift bits count exactly", {0x48}, 0x06, 0xF4, 0, 2, true, 0, 0, 0x400, false, 0, false},
      {"busy: running", {0x48}, 0x04, 0xF4, kStateRunning, 2, true, 0x100, 0x200, 0x400, true, 0x0448, false},
      {"busy: a pop-up runs", {0x48}, 0x04, 0xF4, kStatePopUp, 2, true, 0x100, 0x200, 0x400, true, 0x0448, false},
      {"flag byte 0: only bit 7 busy",
       {0x48},
       0x04,
       0xF4,
       kStateRunning,
       0,
       true,
       0x100,
       0x200,
       0x400,
       true,
       0x0448,
       true},
      {"stack need FFFFh", {0x48}, 0x04, 0xF4, 0, 2, true, 0xFFFF, 0, 0x400, true, 0x0448, false},
      {"no pop-up stack", {0x48}, 0x04, 0xF4, 0, 2, true, 0, 0, 0, true, 0x0448, false},
      {"below the floor", {0x48}, 0x04, 0xF4, 0, 2, true, 0x201, 0x200, 0x400, true, 0x0448, false},
      {"exactly to the floor", {0x48}, 0x04, 0xF4, 0, 2, true, 0x200, 0x200, 0x400, true, 0x0448, true},
      {"no callback", {0x48}, 0x04, 0xF4, 0, 2, false, 0x100, 0x200, 0x400, true, 0x0448, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint16_t none[] = {0};
    INSTALL_HOT_KEYS(*rt_, none, nullptr, c.need, c.flag_byte);
    rt_->hot_key_table().masks[0x48] = c.table_byte;
    KeyboardWords& w = rt_->words().keyboard;
    // Admission needs only a nonzero routine word; nothing calls it here.
    w.callback.routine = c.callback ? 1 : 0;
    w.pending_hot_key = 0;
    // A prefix left by the previous case would change how this one's first byte is read.
    w.extended_mark = 0;
    rt_->words().control.popup_floor = c.floor;
    rt_->words().control.popup_top = c.top;
    rt_->header().state = c.state;
    machine().bda().kbd_flags = c.flags;
    KeyboardOutcome out;
    // Each byte overwrites the outcome, so a case is judged by its last byte.
    for (std::uint8_t b : c.bytes) {
      machine().control().keyboard_data = b;
      out = KEYBOARD_HANDLER(*rt_);
    }
    EXPECT_EQ(out.swallowed, c.swallowed);
    EXPECT_EQ(pending_hot_key(*rt_), c.pending);
    ASSERT_EQ(out.popup.has_value(), c.popup);
    if (c.popup) {
      EXPECT_EQ(out.popup->key, c.pending);
      EXPECT_EQ(rt_->header().state, c.state | kStatePopUp);
      EXPECT_EQ(rt_->words().control.popup_top.get(), c.top - c.need);
      end_popup(*rt_, *out.popup);
      EXPECT_EQ(rt_->header().state, c.state);
      EXPECT_EQ(rt_->words().control.popup_top.get(), c.top);
    } else {
      EXPECT_EQ(rt_->header().state, c.state);
      EXPECT_EQ(rt_->words().control.popup_top.get(), c.top);
    }
  }
}

TEST_F(HotKeysTest, ThePendingWordIsTakenOnce) {
  vpc::atomic_word(rt_->words().keyboard.pending_hot_key).store(0x0631);
  EXPECT_EQ(take_pending_hot_key(*rt_), 0x0631);
  EXPECT_EQ(take_pending_hot_key(*rt_), 0);
}

}  // namespace
}  // namespace mrv::rt
