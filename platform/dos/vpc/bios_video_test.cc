/*
 * Runs the video BIOS on a private machine and checks what a user or a program would see. Output
 * goes in through the BIOS functions or through raw port writes, and comes back as a screen
 * snapshot, port reads or BIOS data fields. Comparing these routes shows whether the BIOS copies
 * and the emulated registers agree.
 */
#include "platform/dos/vpc/bios_video.h"

#include <gtest/gtest.h>

#include "platform/dos/vpc/ports.h"
#include "platform/dos/console/video_snapshot.h"

namespace mrv::vpc {
namespace {

class BiosVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    power_on(machine_, 0, 0);
    set_video_mode(machine_, 3);
  }
  // Steps over r line feeds and returns the text up to the next one. The snapshot has 25 lines
  // without trailing blanks, so r has to be 0 to 24, and an empty row gives "".
  std::string line(int r) {
    std::string text = snapshot_text(take_snapshot(machine_));
    std::size_t start = 0;
    for (int i = 0; i < r; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
  }
  Machine machine_ = Machine::create_private();
};

TEST_F(BiosVideoTest, TeletypeWritesMovesTheCursorAndScrollsAtTheBottom) {
  for (char ch : std::string("one\r\ntwo")) teletype(machine_, static_cast<std::uint8_t>(ch));
  EXPECT_EQ(line(0), "one");
  EXPECT_EQ(line(1), "two");
  ScreenSnapshot s = take_snapshot(machine_);
  EXPECT_EQ(s.cursor_row, 1);
  EXPECT_EQ(s.cursor_column, 3);
  // From the bottom row the line feed scrolls by one: "two" moves from row 1 to 0, "last" from 24
  // to 23, and the cursor stays on row 24.
  set_cursor_position(machine_, 0, 24, 0);
  for (char ch : std::string("last\r\n")) teletype(machine_, static_cast<std::uint8_t>(ch));
  EXPECT_EQ(line(0), "two");
  EXPECT_EQ(line(23), "last");
  EXPECT_EQ(take_snapshot(machine_).cursor_row, 24);
}

TEST_F(BiosVideoTest, ScrollWindowMovesOnlyTheWindowAndZeroLinesBlanksIt) {
  for (int r = 0; r < 4; ++r) {
    set_cursor_position(machine_, 0, static_cast<std::uint8_t>(r), 0);
    write_cells(machine_, 0, static_cast<std::uint8_t>('A' + r), 0x07, 10, false);
  }
  // The window is rows 0 to 3, columns 2 to 5. Those four columns take the letters from the row
  // below, and the freed cells in row 3 take attribute 1Fh.
  scroll_window(machine_, true, 1, 0x1F, 0, 2, 3, 5);
  EXPECT_EQ(line(0), "AABBBBAAAA");
  EXPECT_EQ(line(3), "DD    DDDD");
  EXPECT_EQ(take_snapshot(machine_).at(3, 2).attr, 0x1F);
  // Scrolling down frees the top row, so the mixed line from row 0 replaces row 1.
  scroll_window(machine_, false, 1, 0x07, 0, 0, 1, 9);
  EXPECT_EQ(line(0), "");
  EXPECT_EQ(line(1), "AABBBBAAAA");
  scroll_window(machine_, true, 0, 0x07, 0, 0, 24, 79);
  EXPECT_EQ(snapshot_text(take_snapshot(machine_)), std::string(25, '\n'));
}

TEST_F(BiosVideoTest, CursorShapeAndPageReachTheCrtController) {
  set_cursor_shape(machine_, 0x2000);
  EXPECT_FALSE(take_snapshot(machine_).cursor_visible);
  set_cursor_shape(machine_, 0x0607);
  select_page(machine_, 1);
  set_cursor_position(machine_, 1, 2, 3);
  ScreenSnapshot s = take_snapshot(machine_);
  EXPECT_TRUE(s.cursor_visible);
  EXPECT_EQ(s.cursor_row, 2);
  EXPECT_EQ(s.cursor_column, 3);
  EXPECT_EQ(port_in(machine_, 0x3D5), machine_.control().crtc[machine_.control().crtc_index]);
  port_out(machine_, 0x3D4, 0x0E);
  // Page 1 starts at cell 800h, so the cursor address is 800h + 163 = 8A3h and its high byte reads
  // 08h.
  EXPECT_EQ(port_in(machine_, 0x3D5), ((0x800 + 2 * 80 + 3) >> 8));
}

TEST_F(BiosVideoTest, DirectCrtWritesMoveTheCursorAsTheLibraryDoes) {
  // Cell 840 is 348h, written as 03h to register 0Eh and 48h to 0Fh, with no BIOS call involved.
  std::uint16_t pos = 10 * 80 + 40;
  port_out(machine_, 0x3D4, 0x0E);
  port_out(machine_, 0x3D5, static_cast<std::uint8_t>(pos >> 8));
  port_out(machine_, 0x3D4, 0x0F);
  port_out(machine_, 0x3D5, static_cast<std::uint8_t>(pos));
  ScreenSnapshot s = take_snapshot(machine_);
  EXPECT_EQ(s.cursor_row, 10);
  EXPECT_EQ(s.cursor_column, 40);
}

TEST_F(BiosVideoTest, BlinkBitFollowsTheModeControlRegister) {
  EXPECT_TRUE(take_snapshot(machine_).blink);
  Registers r{};
  r.ax = 0x1003;
  r.bx = 0;
  // Reading 3DAh makes the next write to 3C0h an index. 30h selects register 10h, the attribute
  // mode control, with bit 20h keeping the display on; bit 3 of that register is blink.
  port_in(machine_, 0x3DA);
  port_out(machine_, 0x3C0, 0x30);
  EXPECT_EQ(port_in(machine_, 0x3C1) & 0x08, 0x08) << "the attribute controller's blink bit";
  video_bios(machine_, r);
  EXPECT_FALSE(take_snapshot(machine_).blink);
  EXPECT_EQ(machine_.bda().mode_control & 0x20, 0);
  EXPECT_EQ(port_in(machine_, 0x3C1) & 0x08, 0);
}

TEST_F(BiosVideoTest, BorderColourGoesToTheColourSelectValueAndItsBiosCopy) {
  Registers r{};
  r.ax = 0x0B00;
  r.bx = 0x0004;
  video_bios(machine_, r);
  // The 20h was there from the mode set or power-on and survives; the 04h comes from BL.
  EXPECT_EQ(machine_.bda().colour_select, 0x24);
  EXPECT_EQ(port_in(machine_, 0x3D9), 0x24);
  r.bx = 0x0101;  // BH = 1 chooses a graphics palette, not the border
  video_bios(machine_, r);
  EXPECT_EQ(machine_.bda().colour_select, 0x24);
}

TEST_F(BiosVideoTest, StatusPortTogglesRetraceSoWaitingLoopsEnd) {
  // Bit 0 differs between two successive reads, so a loop waiting for either state finishes.
  std::uint8_t a = port_in(machine_, 0x3DA), b = port_in(machine_, 0x3DA);
  EXPECT_NE(a & 1, b & 1);
}

TEST_F(BiosVideoTest, SpeakerToneAndSilenceGoToTheLog) {
  port_out(machine_, 0x43, 0xB6);
  // The divisor is 1193181 / 2000 = 596, or 254h, sent low byte first as 54h and 02h. Dividing
  // back gives 2001 Hz rather than 2000, which is why the expectation repeats the integer
  // division.
  port_out(machine_, 0x42, static_cast<std::uint8_t>(1193181 / 2000));
  port_out(machine_, 0x42, static_cast<std::uint8_t>((1193181 / 2000) >> 8));
  port_out(machine_, 0x61, 0x03);
  // Clearing the two speaker bits logs a second entry, with 0 Hz for silence.
  port_out(machine_, 0x61, 0x00);
  ControlArea& c = machine_.control();
  ASSERT_EQ(c.speaker_count.get(), 2u);
  EXPECT_EQ(c.speaker[0].hertz.get(), 1193181u / (1193181u / 2000));
  EXPECT_EQ(c.speaker[1].hertz.get(), 0u);
}

}  // namespace
}  // namespace mrv::vpc
