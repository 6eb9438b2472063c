/*
 * Puts the simulated machine into a chosen state, through its BIOS data area, video page, machine
 * bytes or interrupt 10h vector, and then runs the detection routines and checks what they leave
 * in rt.screen. The fixture's helpers only change the machine, so a detection call has to follow
 * them before rt.screen shows the effect. The last test draws one picture through two access
 * tables and compares the snapshots.
 */
#include "dos/runtime/screen/screen_state.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos/runtime/base/runtime_test_support.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"

namespace mrv::rt {
namespace {

class ScreenStateTest : public testing::RuntimeTest {
 protected:
  // A video BIOS of the CGA days: no answer to the EGA and display-combination calls.
  void cga_bios() {
    vpc::FarPtr previous = kernel().get_vector(0x10);
    // AH 12h and 1Ah return with the registers as the caller set them, which reads as no answer.
    // Other functions go on to the handler that held the vector before, captured by value.
    vpc::FarPtr handler = kernel().add_interrupt_handler([previous](vpc::InterruptFrame& f) {
      auto ah = static_cast<std::uint8_t>(f.registers.ax >> 8);
      if (ah != 0x12 && ah != 0x1A) f.chain_to(previous);
    });
    kernel().set_vector(0x10, handler);
  }
  void machine_bytes(std::uint8_t model, const char* at_ffea) {
    *machine().at(vpc::kBiosSegment, 0xFFFE) = model;
    std::memcpy(machine().at(vpc::kBiosSegment, 0xFFEA), at_ffea, 2);
  }
};

TEST_F(ScreenStateTest, RowsComeFromTheEgaRowCountOnlyBetween8And69) {
  Runtime& rt = runtime();
  struct Case {
    std::uint8_t rows_minus_one;
    int rows;
  };
  // The edges matter: 69 still gives 70 rows, while 7 and 70 fall back to 25.
  for (Case c : {Case{24, 25}, Case{42, 43}, Case{49, 50}, Case{7, 25}, Case{69, 70}, Case{70, 25}, Case{0, 25}}) {
    machine().bda().rows_minus_one = c.rows_minus_one;
    READ_VIDEO_STATE(rt);
    EXPECT_EQ(rt.screen.rows, c.rows) << int{c.rows_minus_one};
    EXPECT_EQ(rt.screen.cells, c.rows * 80);
  }
  EXPECT_EQ(rt.screen.crt_status_port, 0x3DA);
  EXPECT_EQ(rt.screen.row_bytes, 160);
}

TEST_F(ScreenStateTest, TallScreenOnAHighPageIsCutAtTheEndOfScreenMemory) {
  Runtime& rt = runtime();
  machine().bda().rows_minus_one = 49;
  vpc::select_page(machine(), 7);
  READ_VIDEO_STATE(rt);
  // Page 7 starts at 0x7000, which leaves 2048 cells where 50 rows of 80 would need 4000.
  EXPECT_EQ(rt.screen.page_cells, (0x8000 - 0x7000) / 2);
  rt.screen.column = 0;
  rt.screen.row = 0;
  std::uint8_t* after = machine().at(vpc::kColourVideoSegment, 0x8000);
  // Marker bytes right behind screen memory; clearing 4000 cells from 0x7000 would run over them.
  std::memset(after, 0xEE, 16);
  CLEAR_SCREEN_WITH(rt, 'x');
  EXPECT_EQ(after[0], 0xEE);
}

TEST_F(ScreenStateTest, AdapterTypesFromTheBiosAnswersAndTheMachineBytes) {
  Runtime& rt = runtime();
  DETECT_VIDEO_ADAPTER(rt);
  EXPECT_EQ(rt.screen.adapter_type, kVga);
  cga_bios();
  machine_bytes(0xFF, "IB");
  DETECT_VIDEO_ADAPTER(rt);
  EXPECT_EQ(rt.screen.adapter_type, kCgaSnow);
  EXPECT_TRUE(rt.screen.snow);
  machine_bytes(0xFF, "CO");
  DETECT_VIDEO_ADAPTER(rt);
  EXPECT_EQ(rt.screen.adapter_type, kCga) << "a Compaq is snow-free";
  // The letters are those of the snowy case again, so here the model byte alone rules snow out.
  machine_bytes(0xFC, "IB");
  DETECT_VIDEO_ADAPTER(rt);
  EXPECT_EQ(rt.screen.adapter_type, kCga);
  vpc::set_video_mode(machine(), 7);
  DETECT_VIDEO_ADAPTER(rt);
  EXPECT_EQ(rt.screen.adapter_type, kMda);
  EXPECT_FALSE(rt.screen.colour);
}

TEST_F(ScreenStateTest, SnowyCgaWaitsForTheRetraceAndWritesWhatThePlainFormWrites) {
  Runtime& rt = runtime();
  auto draw = [&] {
    CLEAR_SCREEN(rt);
    rt.screen.column = 3;
    rt.screen.row = 2;
    WRITE_TEXT(rt, "snow");
    DRAW_SCREEN_BOX(rt, 6, 4, 0x0101, nullptr);
    XOR_SCREEN_BLOCK(rt, 4, 1, 0x70);
    SHIFT_SCREEN_BLOCK_UP(rt, 6, 2);
    return vpc::take_snapshot(machine());
  };
  // Must be drawn before cga_bios(), while plain access is still in force.
  vpc::ScreenSnapshot plain = draw();
  EXPECT_EQ(rt.screen.access, &kPlainAccess);
  cga_bios();
  machine_bytes(0xFF, "IB");
  REDETECT_VIDEO(rt, nullptr);
  EXPECT_EQ(rt.screen.access, &kRetraceAccess);
  // Taken after the detection, so that only the second drawing's port reads count.
  std::uint8_t reads = machine().control().status_reads;
  vpc::ScreenSnapshot waited = draw();
  EXPECT_EQ(waited, plain);
  EXPECT_NE(machine().control().status_reads, reads);
}

}  // namespace
}  // namespace mrv::rt
