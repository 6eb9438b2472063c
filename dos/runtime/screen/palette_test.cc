/*
 * Exercises GET_PALETTE, the DAC block calls and the font-select pair against a simulated machine.
 * The palette tests plant or clear the pointer at 0:04A8h in low memory, call GET_PALETTE on a
 * record prefilled with a marker, and read the record back through machine memory. The later
 * fixture puts its own handler on interrupt 10h, so its tests judge the routines by the BIOS calls
 * they issue.
 */
#include "dos/runtime/screen/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/interrupts.h"

namespace mrv::rt {
namespace {

class PaletteTest : public testing::RuntimeTest {
 protected:
  // Four paragraphs are 64 bytes, all set to 55h, so a byte the routine leaves alone still reads
  // 55h. The block starts at offset 0 of its own segment.
  FarPtr record(Runtime& rt) {
    FarPtr p{};
    p.segment = static_cast<std::uint16_t>(ALLOCATE_PARAGRAPHS(rt, 4));
    std::memset(machine().at(p.segment), 0x55, 64);
    return p;
  }
  Palette& at(FarPtr p) { return machine().record_at<Palette>(p.segment, p.offset); }
  void on_ega(Runtime& rt) {
    rt.screen.adapter_type = kEga;
    rt.screen.colour = true;
  }
};

TEST_F(PaletteTest, AnEgaWithoutASaveAreaGivesTheDefaultPalette) {
  Runtime& rt = runtime();
  on_ega(rt);
  machine().record_at<FarPtr>(0, 0x4A8) = FarPtr{};
  const FarPtr p = record(rt);
  GET_PALETTE(rt, p);
  EXPECT_EQ(std::memcmp(at(p).registers, kDefaultEgaPalette, 16), 0);
  EXPECT_EQ(at(p).plane_enable, 0x0F);
}

TEST_F(PaletteTest, AnEgaPaletteComesFromTheBiosSaveArea) {
  Runtime& rt = runtime();
  on_ega(rt);
  // A save-pointer table whose second pointer names a save area holding 17 bytes.
  const FarPtr table = record(rt);
  const FarPtr area = record(rt);
  // The bytes run from 20h to 30h: the first sixteen land in the registers (the last is 2Fh) and
  // the seventeenth, 30h, is the overscan.
  for (int i = 0; i < 17; ++i) machine().at(area.segment)[i] = static_cast<std::uint8_t>(0x20 + i);
  machine().record_at<FarPtr>(table.segment, 4) = area;
  machine().record_at<FarPtr>(0, 0x4A8) = table;
  const FarPtr p = record(rt);
  GET_PALETTE(rt, p);
  EXPECT_EQ(at(p).registers[0], 0x20);
  EXPECT_EQ(at(p).registers[15], 0x2F);
  EXPECT_EQ(at(p).overscan, 0x30);
  EXPECT_EQ(at(p).plane_enable, 0x0F);
}

TEST_F(PaletteTest, AdaptersWithoutReadablePalettesLeaveTheRecord) {
  struct Case {
    std::uint8_t adapter;
    bool colour;
  };
  Runtime& rt = runtime();
  // The last case is an EGA with colour off: the adapter type alone does not make the palette
  // readable.
  for (const Case& c : {Case{kCga, true}, Case{kMda, false}, Case{kHercules, false}, Case{kEga, false}}) {
    rt.screen.adapter_type = c.adapter;
    rt.screen.colour = c.colour;
    const FarPtr p = record(rt);
    GET_PALETTE(rt, p);
    EXPECT_EQ(at(p).registers[0], 0x55) << int(c.adapter);
    EXPECT_EQ(at(p).plane_enable, 0x55) << int(c.adapter);
  }
}

}  // namespace
}  // namespace mrv::rt

namespace mrv::rt {
namespace {

// A video BIOS of the test's own that notes the calls it gets.
class VideoCallsTest : public PaletteTest {
 protected:
  void stub_video() {
    // The handler changes no registers, so callers get back what they passed in. It captures the
    // fixture, whose members hold the log.
    kernel().set_vector(0x10, kernel().add_interrupt_handler([this](vpc::InterruptFrame& frame) {
      calls.push_back(frame.registers.ax);
      seen_bx = frame.registers.bx;
    }));
  }
  std::vector<std::uint16_t> calls;
  std::uint16_t seen_bx = 0;
};

TEST_F(VideoCallsTest, ColourRegistersAreOnlyAVgasBusiness) {
  struct Case {
    std::uint8_t adapter;
    std::vector<std::uint16_t> expected;
  };
  Runtime& rt = runtime();
  const FarPtr table = record(rt);
  stub_video();
  for (const Case& c : {Case{kVga, {0x1017, 0x1012}}, Case{kMcga, {0x1017, 0x1012}}, Case{kEga, {}},
                        Case{kCga, {}}}) {
    // The log is shared by the cases, so it is emptied before each one; otherwise the second
    // VGA-class case would also see the first one's calls.
    calls.clear();
    rt.screen.adapter_type = c.adapter;
    READ_DAC_BLOCK(rt, table, 16, 4);
    WRITE_DAC_BLOCK(rt, table, 16, 4);
    EXPECT_EQ(calls, c.expected) << int(c.adapter);
  }
}

TEST_F(VideoCallsTest, TheFontSelectIsResetOnlyWhenTwoFontsAreChosen) {
  Runtime& rt = runtime();
  rt.screen.adapter_type = kVga;
  stub_video();
  // The stand-in keeps no sequencer registers: every read is FFh, one font for both maps.
  calls.clear();
  EXPECT_EQ(RESET_FONT_SELECT(rt), 0);
  RESTORE_FONT_SELECT(rt, 0);
  EXPECT_TRUE(calls.empty());
  RESTORE_FONT_SELECT(rt, 0x04);
  EXPECT_EQ(calls, std::vector<std::uint16_t>{0x1103});
  // The select value travels in BX, and zero is the value that causes no call.
  EXPECT_EQ(seen_bx, 0x04);
  rt.screen.adapter_type = kEga;
  EXPECT_EQ(RESET_FONT_SELECT(rt), 0);
}

}  // namespace
}  // namespace mrv::rt
