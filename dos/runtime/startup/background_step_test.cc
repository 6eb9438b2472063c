/*
 * Feeds chosen tick counts straight into the step's decision function, then repeats the exercise
 * through a raised timer interrupt. The direct calls pass the DOS condition as an argument and set
 * the pop-up condition in the header's state byte, so no second program is needed. A step object
 * carries its schedule from call to call, so the ticks within a test depend on their order.
 */
#include "dos/runtime/startup/background_step.h"

#include <gtest/gtest.h>

#include <vector>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/interrupts.h"

namespace mrv::rt {
namespace {

using BackgroundStepTest = testing::RuntimeTest;

TEST_F(BackgroundStepTest, StepsComeAtThePeriodWaitForDosAndThePopUpAndAreNeverReentered) {
  Runtime& rt = runtime();
  BackgroundStep step;
  step.period = 4;
  std::vector<std::uint32_t> ran;
  std::uint32_t now = 0;
  StepOutcome inner = StepOutcome::kNotDue;
  bool nest = false;
  step.routine = [&](Runtime& r) {
    ran.push_back(now);
    // The outer run at 118 has already moved next_due to 122, so this nested tick at 122 is due
    // and meets the running flag instead of the early not-due return.
    if (nest) inner = BACKGROUND_STEP_TICK(r, step, now + 4, false);  // a tick due while this one runs
  };
  // The run at 104 makes 108 the next due tick. The waits at 108 and 109 leave it there, so 110
  // runs at once and 114 follows.
  struct Tick {
    std::uint32_t at;
    bool in_dos;
    bool popup;
    StepOutcome outcome;
  } ticks[] = {
      {100, false, false, StepOutcome::kNotDue},  // the first tick sets the clock going
      {101, false, false, StepOutcome::kNotDue},
      {104, false, false, StepOutcome::kRan},
      {107, false, false, StepOutcome::kNotDue},
      {108, true, false, StepOutcome::kWaitingForDos},
      {109, false, true, StepOutcome::kWaitingForPopUp},
      {110, false, false, StepOutcome::kRan},  // late, and the period counts from here
      {113, false, false, StepOutcome::kNotDue},
      {114, false, false, StepOutcome::kRan},
  };
  for (const Tick& t : ticks) {
    now = t.at;
    // Written afresh for each row, so the pop-up of tick 109 is gone by tick 110.
    rt.header().state = t.popup ? kStatePopUp : kStateResident;
    EXPECT_EQ(BACKGROUND_STEP_TICK(rt, step, t.at, t.in_dos), t.outcome) << t.at;
  }
  EXPECT_EQ(ran, (std::vector<std::uint32_t>{104, 110, 114}));

  nest = true;
  now = 118;
  EXPECT_EQ(BACKGROUND_STEP_TICK(rt, step, now, false), StepOutcome::kRan);
  EXPECT_EQ(inner, StepOutcome::kSkippedWhileRunning);
  EXPECT_EQ(ran.size(), 4u);
}

TEST_F(BackgroundStepTest, TheTickCountMayWrap) {
  Runtime& rt = runtime();
  BackgroundStep step;
  step.period = 4;
  int runs = 0;
  step.routine = [&](Runtime&) { ++runs; };
  // Only starts the clock: 0xFFFFFFFE + 4 wraps to a due tick of 2, so tick 1 is one short.
  BACKGROUND_STEP_TICK(rt, step, 0xFFFFFFFE, false);
  EXPECT_EQ(BACKGROUND_STEP_TICK(rt, step, 1, false), StepOutcome::kNotDue);
  EXPECT_EQ(BACKGROUND_STEP_TICK(rt, step, 2, false), StepOutcome::kRan);
  EXPECT_EQ(runs, 1);
}

TEST_F(BackgroundStepTest, TheTimerInterruptDrivesTheStep) {
  ProgramImage image;
  // Room behind the library's words for the save slot and, 8 bytes on, the hook record.
  image.static_data_bytes = 0x40;
  Runtime& rt = runtime(image);
  rt.header().state = kStateResident;
  BackgroundStep step;
  step.period = 2;
  int runs = 0;
  step.routine = [&](Runtime&) { ++runs; };
  INSTALL_BACKGROUND_STEP(rt, step, kProgramDataOffset, kProgramDataOffset + 8);
  for (std::uint32_t tick = 1000; tick < 1010; ++tick) {
    machine().bda().tick_count = tick;
    vpc::Registers r{};
    vpc::raise_interrupt(machine(), 0x1C, r, nullptr);
  }
  EXPECT_EQ(runs, 4);  // the first tick sets the clock going; then 1002, 1004, 1006, 1008
}

}  // namespace
}  // namespace mrv::rt
