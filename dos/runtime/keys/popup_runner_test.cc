/*
 * Drives pop-ups from a simulated key press through interrupt 9, the handler and the runner's
 * thread to the callback, then checks that the state byte and stack top are back. The callbacks
 * record what they see in seen_, which the test reads after wait_idle, once the runner's thread
 * has finished with it. For keys that arrive during a pop-up, two promises fix the order: the
 * first callback reports that it runs and stays until the second key has been handled.
 */
#include "dos/runtime/keys/popup_runner.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/keyboard_ring.h"

namespace mrv::rt {
namespace {

// What a callback saw while it ran.
struct Seen {
  std::uint16_t key;
  std::uint8_t state;
  std::uint16_t top;
};

class PopupRunnerTest : public testing::RuntimeTest {
 protected:
  // A quarter of the 0x400-byte stack, so a nested pop-up has room too.
  static constexpr std::uint16_t kNeed = 0x100;

  // The program has gone resident with a pop-up stack in its data, as a resident notifier does.
  void resident(std::uint8_t flag_byte, PopupCallback callback) {
    ProgramImage image;
    image.static_data_bytes = 0x400;
    runtime(image);
    const std::uint16_t keys[] = {hot_key(0x31, 6), hot_key(0x20, 6), 0};
    INSTALL_HOT_KEYS(*rt_, keys, std::move(callback), kNeed, flag_byte);
    set_popup_stack(*rt_, kProgramDataOffset, kProgramDataOffset + 0x400);
    rt_->header().state = kStateResident;
    rt_->control.resident = true;
  }

  // A key as the console host sends it through the keyboard interrupt, from another process's point of view.
  void press(std::uint8_t scan, std::uint8_t shift, std::uint16_t word) {
    vpc::ControlArea& c = machine().control();
    machine().bda().kbd_flags = shift;
    c.keyboard_word = word;
    // The press is followed by its release, the same scan code with bit 7 set: 0x31, then 0xB1.
    for (std::uint8_t data : {scan, static_cast<std::uint8_t>(scan | 0x80)}) {
      c.keyboard_data = data;
      vpc::Registers r{};
      vpc::raise_interrupt(machine(), 9, r, nullptr);
    }
    c.keyboard_word = 0;
    machine().bda().kbd_flags = 0;
  }
  void wait_idle() { rt_->keyboard.runner->wait_idle(); }

  std::uint16_t top() { return rt_->words().control.popup_top; }
  // The first pop-up tells the test it runs and waits until the test has pressed its next key: keys come
  // one at a time from the host.
  void hold_first_popup() {
    first_popup_running_.set_value();
    first_popup_may_end_.get_future().wait();
  }

  std::vector<Seen> seen_;
  std::promise<void> first_popup_running_;
  std::promise<void> first_popup_may_end_;
};

TEST_F(PopupRunnerTest, HotKeyRunsTheCallbackSwallowedAndOtherKeysGoOnToTheBios) {
  resident(kStatePopUp, [this](Runtime& rt, std::uint16_t key) {
    seen_.push_back({key, rt.header().state, rt.words().control.popup_top});
  });
  std::uint16_t before = top();
  press(0x31, 6, 0x310E);
  press(0x1E, 0, 0x1E61);
  wait_idle();
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].key, 0x0631);
  EXPECT_EQ(seen_[0].state, kStatePopUp);
  EXPECT_EQ(seen_[0].top, before - kNeed);
  EXPECT_EQ(rt_->header().state, kStateResident);
  EXPECT_EQ(top(), before);
  EXPECT_EQ(vpc::take_key(machine()), 0x1E61);
  EXPECT_TRUE(vpc::ring_empty(machine())) << "the hot key never reached the BIOS";
}

TEST_F(PopupRunnerTest, AHotKeyDuringAPopUpIsSwallowedWithoutASecondActivation) {
  resident(kStatePopUp, [this](Runtime& rt, std::uint16_t key) {
    seen_.push_back({key, rt.header().state, rt.words().control.popup_top});
    // Only the first call may wait: a promise can be fulfilled once, and a second set_value would
    // throw.
    if (seen_.size() == 1) hold_first_popup();
  });
  press(0x31, 6, 0x310E);
  first_popup_running_.get_future().wait();
  press(0x20, 6, 0x2004);
  first_popup_may_end_.set_value();
  wait_idle();
  EXPECT_EQ(seen_.size(), 1u);
  // The second key is refused a pop-up but still replaces the first in the pending word.
  EXPECT_EQ(pending_hot_key(*rt_), 0x0620);
}

TEST_F(PopupRunnerTest, APopUpAdmittedDuringAnotherRunsInsideItAndTheStateComesBackInOrder) {
  // With flag byte 0 the busy mask is 0x80 alone, so a running pop-up does not keep the next from
  // being admitted.
  resident(0, [&](Runtime& rt, std::uint16_t key) {
    seen_.push_back({key, rt.header().state, rt.words().control.popup_top});
    if (seen_.size() == 1) hold_first_popup();
  });
  std::uint16_t start = top();
  press(0x31, 6, 0x310E);
  first_popup_running_.get_future().wait();
  press(0x20, 6, 0x2004);
  first_popup_may_end_.set_value();
  wait_idle();
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].key, 0x0620);
  // The inner pop-up reserved its 0x100 bytes below the outer one's: start - 0x200.
  EXPECT_EQ(seen_[1].top, start - 2 * kNeed);
  EXPECT_EQ(rt_->header().state, kStateResident);
  EXPECT_EQ(top(), start);
}

TEST_F(PopupRunnerTest, AProgramWhoseOwnCodeHoldsTheForegroundGetsOnlyThePendingWord) {
  resident(kStatePopUp, [this](Runtime&, std::uint16_t key) { seen_.push_back({key, 0, 0}); });
  // The foreground is the program itself and it is not resident, so the runner refuses the hold
  // and skips the callback.
  rt_->control.resident = false;
  vpc::atomic_word(machine().dos().foreground_psp).store(psp());
  std::uint16_t before = top();
  press(0x31, 6, 0x310E);
  wait_idle();
  EXPECT_TRUE(seen_.empty());
  // The handler stored the key before the runner decided, so the program can still find it.
  EXPECT_EQ(take_pending_hot_key(*rt_), 0x0631);
  EXPECT_EQ(rt_->header().state, kStateResident);
  EXPECT_EQ(top(), before);
}

TEST_F(PopupRunnerTest, ACallbackThatThrowsEndsThePopUpAsIfItReturned) {
  // run_nested catches this; an exception leaving the runner's thread function would end the whole
  // process.
  resident(kStatePopUp, [](Runtime&, std::uint16_t) { throw std::runtime_error("pop-up failed"); });
  std::uint16_t before = top();
  press(0x31, 6, 0x310E);
  wait_idle();
  EXPECT_EQ(rt_->header().state, kStateResident);
  EXPECT_EQ(top(), before);
}

TEST_F(PopupRunnerTest, TheExitRoutineUnhooksTheKeyboard) {
  vpc::FarPtr before = kernel().get_vector(9);
  resident(kStatePopUp, [](Runtime&, std::uint16_t) {});
  EXPECT_NE(kernel().get_vector(9), before);
  rt_->control.exit_routine(*rt_);
  EXPECT_EQ(kernel().get_vector(9), before);
}

}  // namespace
}  // namespace mrv::rt
