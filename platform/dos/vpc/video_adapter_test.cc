/*
 * Checks the emulated adapters through the entry points programs use: video_bios for int 10h, and
 * port_in and port_out for the ports. The fixture powers on a private machine, and a test then
 * applies the profile it needs. Results are read from the returned registers, the BIOS data area,
 * guest memory or a screen snapshot.
 */
#include "platform/dos/vpc/video_adapter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/vpc/bios_video.h"
#include "platform/dos/vpc/ports.h"
#include "platform/dos/console/video_snapshot.h"

namespace mrv::vpc {
namespace {

class VideoAdapterTest : public ::testing::Test {
 protected:
  VideoAdapterTest() : m_(Machine::create_private()) { power_on(m_, 0, 0); }
  // Runs one int 10h call on fresh registers and returns them as the call left them, so a test can
  // also see that a value was not changed.
  Registers bios(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0,
                 std::uint16_t es = 0) {
    Registers r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.es = es;
    video_bios(m_, r);
    return r;
  }
  Machine m_;
};

TEST_F(VideoAdapterTest, BiosAnswersAsTheProfilesAdapter) {
  struct Case {
    AdapterProfile profile;
    std::uint8_t mode;
    std::uint16_t ega_query_bx;  // 10h: no EGA BIOS
    // 1A00h here is the request itself, unchanged because the adapter has no such call.
    std::uint16_t combination_ax;
    std::uint16_t combination_bx;
  } cases[] = {
      {AdapterProfile::kVga, 3, 0x0003, 0x001A, 0x0008},  {AdapterProfile::kEga, 3, 0x0003, 0x1A00, 0},
      {AdapterProfile::kMcga, 3, 0x0010, 0x001A, 0x000C}, {AdapterProfile::kCga, 3, 0x0010, 0x1A00, 0},
      {AdapterProfile::kMda, 7, 0x0010, 0x1A00, 0},       {AdapterProfile::kHercules, 7, 0x0010, 0x1A00, 0},
  };
  for (const Case& c : cases) {
    power_on(m_, 0, 0);
    apply_adapter_profile(m_, c.profile);
    int p = static_cast<int>(c.profile);
    EXPECT_EQ(m_.bda().video_mode, c.mode) << p;
    EXPECT_EQ(m_.bda().equipment & 0x30, c.mode == 7 ? 0x30 : 0x20) << p;
    EXPECT_EQ(bios(0x1200, 0x0010).bx.get(), c.ega_query_bx) << p;
    Registers r = bios(0x1A00);
    EXPECT_EQ(r.ax.get(), c.combination_ax) << p;
    EXPECT_EQ(r.bx.get(), c.combination_bx) << p;
  }
}

TEST_F(VideoAdapterTest, HerculesSyncChangesAndMdaStaysStill) {
  // Compares up to eight further readings with the first; one differing bit 7 is enough.
  auto bit7_changes = [&] {
    std::uint8_t first = port_in(m_, 0x3BA) & 0x80;
    for (int i = 0; i < 8; ++i) {
      if ((port_in(m_, 0x3BA) & 0x80) != first) return true;
    }
    return false;
  };
  apply_adapter_profile(m_, AdapterProfile::kHercules);
  EXPECT_TRUE(bit7_changes());
  apply_adapter_profile(m_, AdapterProfile::kMda);
  EXPECT_FALSE(bit7_changes());
}

// No profile is applied, so this test needs power_on to leave a VGA.
TEST_F(VideoAdapterTest, VgaPaletteAndColourRegistersReadBackWhatWasSet) {
  std::uint8_t* table = m_.at(0x1000);
  // The values fall from 3Fh to 2Fh, all different, so an entry in the wrong place shows. Entry 5
  // is 3Fh - 5 = 3Ah, as checked below.
  for (int i = 0; i < 17; ++i) table[i] = static_cast<std::uint8_t>(0x3F - i);
  bios(0x1002, 0, 0, 0, 0x1000);
  // The target is cleared so that the comparison can pass only if the call writes it.
  std::memset(m_.at(0x1010), 0, 17);
  bios(0x1009, 0, 0, 0, 0x1010 + 0);
  EXPECT_EQ(std::memcmp(m_.at(0x1010), table, 17), 0);
  EXPECT_EQ(bios(0x1007, 0x0005).bx >> 8, 0x3A);
  std::uint8_t colours[6] = {1, 2, 3, 0x3F, 0x20, 0x10};
  std::memcpy(m_.at(0x1020), colours, 6);
  // Two registers from 40h: 41h takes the second triple, 3Fh, 20h, 10h, which the port reads below
  // begin to return.
  bios(0x1012, 0x40, 2, 0, 0x1020);
  std::memset(m_.at(0x1030), 0, 6);
  bios(0x1017, 0x40, 2, 0, 0x1030);
  EXPECT_EQ(std::memcmp(m_.at(0x1030), colours, 6), 0);
  // The same registers through the ports.
  port_out(m_, 0x3C7, 0x41);
  EXPECT_EQ(port_in(m_, 0x3C9), 0x3F);
  EXPECT_EQ(port_in(m_, 0x3C9), 0x20);
  // On a VGA, reading 3DAh makes the next write to 3C0h an index.
  port_in(m_, 0x3DA);
  port_out(m_, 0x3C0, 0x12);
  port_out(m_, 0x3C0, 0x07);
  port_in(m_, 0x3DA);
  port_out(m_, 0x3C0, 0x12);
  EXPECT_EQ(port_in(m_, 0x3C1), 0x07) << "colour-plane enable, written after its index";
}

TEST_F(VideoAdapterTest, EgaKeepsTheSetPaletteInTheBiosSaveArea) {
  apply_adapter_profile(m_, AdapterProfile::kEga);
  // Save-pointer table at 2000:0000, its palette save area at 2000:0100.
  m_.record_at<FarPtr>(0, 0x04A8) = FarPtr{0, 0x2000};
  // The palette area is the table's second pointer, hence offset 4.
  m_.record_at<FarPtr>(0x2000, 4) = FarPtr{0x100, 0x2000};
  bios(0x1000, 0x2A03);
  EXPECT_EQ(m_.at(0x2000, 0x100)[3], 0x2A);
  EXPECT_EQ(m_.at(0x2000, 0x100)[6], 0x14) << "the rest as the default palette";
  // BX returns as 0003h, so its high byte is 0 although the entry holds 2Ah.
  Registers r = bios(0x1007, 0x0003);
  EXPECT_EQ(r.bx >> 8, 0) << "an EGA cannot read its palette back";
}

TEST_F(VideoAdapterTest, GraphicsModesAreTheAdaptersOwnAndShowAPlaceholder) {
  struct Case {
    AdapterProfile profile;
    std::uint8_t asked, mode;
  } cases[] = {
      {AdapterProfile::kVga, 0x12, 0x12}, {AdapterProfile::kEga, 0x10, 0x10}, {AdapterProfile::kEga, 0x13, 3},
      {AdapterProfile::kMcga, 0x13, 0x13}, {AdapterProfile::kCga, 0x06, 0x06}, {AdapterProfile::kCga, 0x0D, 3},
      {AdapterProfile::kHercules, 0x06, 3},
  };
  // The machine is not powered on again between cases. The EGA's refused 13h therefore starts from
  // mode 10h, which shows that a refusal switches to mode 3 instead of keeping the old mode.
  for (const Case& c : cases) {
    apply_adapter_profile(m_, c.profile);
    bios(c.asked);
    EXPECT_EQ(m_.bda().video_mode, c.mode) << static_cast<int>(c.profile) << " " << int(c.asked);
  }
  apply_adapter_profile(m_, AdapterProfile::kVga);
  bios(0x0012);
  ScreenSnapshot s = take_snapshot(m_);
  EXPECT_NE(snapshot_text(s).find("[graphics mode 12h: not shown in a terminal]"), std::string::npos);
  EXPECT_FALSE(s.cursor_visible);
  // Returning to text mode must remove the placeholder.
  bios(0x0003);
  EXPECT_EQ(snapshot_text(take_snapshot(m_)).find("graphics"), std::string::npos);
}

}  // namespace
}  // namespace mrv::vpc
