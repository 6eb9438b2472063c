/*
 * Checks the cursor, blink and border calls against the emulated machine, reading the controller
 * registers and the BIOS data area directly rather than trusting the calls' own results. The
 * nesting tests change the cursor between the saves and restores, so a restore at the wrong level
 * would show.
 */
#include "dos/runtime/screen/cursor.h"

#include <gtest/gtest.h>

#include "dos/runtime/base/runtime_test_support.h"

namespace mrv::rt {
namespace {

class CursorTest : public testing::RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  // Joins the two position registers into a cell number, high byte from 0Eh, independent of the
  // BIOS copy.
  std::uint16_t crtc_cursor() {
    const vpc::ControlArea& c = machine().control();
    return static_cast<std::uint16_t>((c.crtc[0x0E] << 8) | c.crtc[0x0F]);
  }
};

TEST_F(CursorTest, MoveGoesStraightToTheCrtControllerAndTheBiosCopy) {
  MOVE_CURSOR(*rt_, 7, 3);
  // Cell 247, while the BIOS copy packs the same place as row and column bytes, 0307h.
  EXPECT_EQ(crtc_cursor(), 3 * 80 + 7);
  EXPECT_EQ(machine().bda().cursor_position[0].get(), 0x0307);
  rt_->screen.column = 79;
  rt_->screen.row = 24;
  MOVE_CURSOR_TO_OUTPUT(*rt_);
  EXPECT_EQ(vpc::take_snapshot(machine()).cursor_row, 24);
  vpc::select_page(machine(), 1);
  // The page was switched behind the runtime's back, so its segment and active page must be read
  // again before the move.
  READ_VIDEO_STATE(*rt_);
  MOVE_CURSOR(*rt_, 0, 1);
  EXPECT_EQ(crtc_cursor(), 0x800 + 80) << "the page offset counts in cells";
  EXPECT_EQ(machine().bda().cursor_position[1].get(), 0x0100);
}

TEST_F(CursorTest, NestedPushesRestoreTheOutermostShapeAndPositionOnce) {
  SET_CURSOR_SHAPE(*rt_, 0x0607);
  MOVE_CURSOR(*rt_, 5, 5);
  PUSH_CURSOR(*rt_);
  HIDE_CURSOR(*rt_);
  MOVE_CURSOR(*rt_, 1, 1);
  PUSH_CURSOR(*rt_);
  SET_CURSOR_SHAPE(*rt_, 0x0B0C);
  MOVE_CURSOR(*rt_, 2, 2);
  POP_CURSOR(*rt_);
  // This pop only takes the depth from 1 to 0.
  EXPECT_EQ(GET_CURSOR_SHAPE(*rt_), 0x0B0C) << "an inner pop sets nothing back";
  EXPECT_EQ(machine().bda().cursor_position[0].get(), 0x0202);
  POP_CURSOR(*rt_);
  EXPECT_EQ(GET_CURSOR_SHAPE(*rt_), 0x0607);
  EXPECT_EQ(machine().bda().cursor_position[0].get(), 0x0505);
  POP_CURSOR(*rt_);
  // A shape unlike the saved 0607h, so that a restore by the surplus pop would be noticed.
  SET_CURSOR_SHAPE(*rt_, 0x0102);
  POP_CURSOR(*rt_);
  EXPECT_EQ(GET_CURSOR_SHAPE(*rt_), 0x0102) << "a pop without a push does nothing";
  EXPECT_EQ(rt_->screen.cursor.depth, -1);
}

TEST_F(CursorTest, HardwareCursorSaveAlsoKeepsTheCrtRegisters) {
  MOVE_CURSOR(*rt_, 4, 4);
  SAVE_HARDWARE_CURSOR(*rt_);
  SAVE_HARDWARE_CURSOR(*rt_);
  // Index first, then data: the high byte of cell 324 (0144h) changes from 01h to 07h.
  rt_->kernel.port_out(0x3D4, 0x0E);
  rt_->kernel.port_out(0x3D5, 0x07);  // another program's cursor, written without the BIOS
  RESTORE_HARDWARE_CURSOR(*rt_);
  // The inner restore must leave the foreign value alone.
  EXPECT_EQ(machine().control().crtc[0x0E], 0x07);
  RESTORE_HARDWARE_CURSOR(*rt_);
  EXPECT_EQ(crtc_cursor(), 4 * 80 + 4);
}

TEST_F(CursorTest, BlinkModeReturnsThePreviousStateOnEveryAdapterKind) {
  // Each round ends with blinking on, which the first call of the next round expects to get back
  // as 20h.
  for (std::uint8_t adapter : {kVga, kEga, kCga}) {
    SCOPED_TRACE(static_cast<int>(adapter));
    rt_->screen.adapter_type = adapter;
    EXPECT_EQ(SET_BLINK_MODE(*rt_, false), 0x20);
    EXPECT_EQ(machine().bda().mode_control & 0x20, 0);
    EXPECT_FALSE(vpc::take_snapshot(machine()).blink);
    EXPECT_EQ(SET_BLINK_MODE(*rt_, false), 0);
    EXPECT_EQ(SET_BLINK_MODE(*rt_, true), 0);
    EXPECT_TRUE(vpc::take_snapshot(machine()).blink);
  }
}

TEST_F(CursorTest, BorderColourReturnsThePreviousOneFromTheBiosCopy) {
  EXPECT_EQ(SET_BORDER_COLOUR(*rt_, 0x0C), 0);
  EXPECT_EQ(SET_BORDER_COLOUR(*rt_, 1), 4) << "0Ch as a colour 0-7";
  EXPECT_EQ(machine().bda().colour_select & 0x1F, 1);
}

}  // namespace
}  // namespace mrv::rt
