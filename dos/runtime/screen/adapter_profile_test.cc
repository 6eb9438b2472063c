// The library on each adapter the machine profile offers: what detection finds, the cursor shape it fixes,
// and the EGA palette save area it installs and takes away again.
#include <gtest/gtest.h>

#include <cstring>

#include "dos/runtime/screen/ega_palette_area.h"
#include "dos/runtime/screen/palette.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/video_adapter.h"

namespace mrv::rt {
namespace {

class AdapterProfileTest : public testing::RuntimeTest {
 protected:
  // The profile is applied before runtime() is called, so start-up detects the adapter just
  // chosen.
  Runtime& on(vpc::AdapterProfile profile) {
    vpc::apply_adapter_profile(machine(), profile);
    return runtime();
  }
  // 0000:04A8 is 0040:00A8 in the BIOS data area, the far pointer to the video save pointer table.
  // It is returned by value, so a pointer read earlier can still be compared after the library has
  // changed the one in memory.
  FarPtr save_pointer() { return machine().record_at<FarPtr>(0, 0x04A8); }
};

TEST_F(AdapterProfileTest, DetectionFindsTheProfilesAdapter) {
  struct Case {
    vpc::AdapterProfile profile;
    std::uint8_t type;
    bool colour;
  } cases[] = {
      {vpc::AdapterProfile::kVga, kVga, true},  {vpc::AdapterProfile::kEga, kEga, true},
      {vpc::AdapterProfile::kMcga, kMcga, true}, {vpc::AdapterProfile::kCga, kCga, true},
      {vpc::AdapterProfile::kMda, kMda, false},  {vpc::AdapterProfile::kHercules, kHercules, false},
  };
  for (const Case& c : cases) {
    Runtime& rt = on(c.profile);
    EXPECT_EQ(rt.screen.adapter_type, c.type) << static_cast<int>(c.profile);
    EXPECT_EQ(rt.screen.colour, c.colour) << static_cast<int>(c.profile);
    // The runtime is dropped so that the next case starts a new one under its own profile.
    rt_.reset();
  }
}

TEST_F(AdapterProfileTest, CursorShapesThatCannotBeRightBecomeTheNormalOne) {
  struct Case {
    vpc::AdapterProfile profile;
    std::uint16_t before, after;
  } cases[] = {
      {vpc::AdapterProfile::kVga, 0x0000, 0x0607}, {vpc::AdapterProfile::kVga, 0x0F10, 0x0607},
      {vpc::AdapterProfile::kVga, 0x0507, 0x0507}, {vpc::AdapterProfile::kMda, 0x0607, 0x0B0C},
      {vpc::AdapterProfile::kMda, 0x0A0C, 0x0A0C},
  };
  for (const Case& c : cases) {
    vpc::apply_adapter_profile(machine(), c.profile);
    // The shape must be in place before runtime(), whose start-up does the correcting.
    machine().bda().cursor_shape = c.before;
    runtime();
    EXPECT_EQ(machine().bda().cursor_shape.get(), c.after) << std::hex << c.before;
    rt_.reset();
  }
}

TEST_F(AdapterProfileTest, EgaGetsAPaletteSaveAreaThatKeepsWhatIsSetAndLosesItAtExit) {
  vpc::apply_adapter_profile(machine(), vpc::AdapterProfile::kEga);
  FarPtr before = save_pointer();
  Runtime& rt = runtime();
  FarPtr copy = save_pointer();
  ASSERT_FALSE(copy == before) << "the BIOS points at the library's copy";
  // The second far pointer of the table, at offset 4, leads to the palette save area. Its first 16
  // bytes are the palette registers.
  FarPtr area = machine().record_at<FarPtr>(copy.segment, static_cast<std::uint16_t>(copy.offset + 4));
  EXPECT_EQ(std::memcmp(machine().at(area.segment, area.offset), kDefaultEgaPalette, 16), 0);

  // A palette set through the BIOS comes back from the save area, as an EGA's registers cannot be read.
  FarPtr record{0, static_cast<std::uint16_t>(area.segment + 0x20)};
  // A reference into the machine's memory, so what is stored here is what SET_PALETTE finds
  // through the far pointer.
  Palette& p = machine().record_at<Palette>(record.segment, 0);
  for (int i = 0; i < 16; ++i) p.registers[i] = static_cast<std::uint8_t>(i + 0x10);
  p.overscan = 0x05;
  p.plane_enable = 0x0F;
  SET_PALETTE(rt, record);
  // Zeroing the record makes sure the values checked below were written by GET_PALETTE and are not
  // left from the setup. Register 15 was set to 15 + 10h = 1Fh.
  std::memset(&p, 0, sizeof p);
  GET_PALETTE(rt, record);
  EXPECT_EQ(p.registers[15], 0x1F);
  EXPECT_EQ(p.overscan, 0x05);

  rt.control.exit_routine(rt);
  EXPECT_TRUE(save_pointer() == before) << "the previous pointer is back";
}

// A VGA's palette registers can be read back, so it needs no save area of the library's.
TEST_F(AdapterProfileTest, VgaKeepsTheBiosSavePointer) {
  FarPtr before = save_pointer();
  runtime();
  EXPECT_TRUE(save_pointer() == before);
}

}  // namespace
}  // namespace mrv::rt

namespace mrv::rt {
namespace {

// In the BIOS's display combination codes 8 is a VGA with a colour display and 0Ch an MCGA with
// one. The older adapters are expected to give 0.
TEST_F(AdapterProfileTest, TheDisplayCombinationNamesVgaAndMcgaDisplays) {
  struct Case {
    vpc::AdapterProfile profile;
    std::uint8_t code;
  } cases[] = {
      {vpc::AdapterProfile::kVga, 8}, {vpc::AdapterProfile::kMcga, 0x0C}, {vpc::AdapterProfile::kEga, 0},
      {vpc::AdapterProfile::kCga, 0}, {vpc::AdapterProfile::kMda, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GET_DISPLAY_COMBINATION(on(c.profile)), c.code) << static_cast<int>(c.profile);
    rt_.reset();
  }
}

}  // namespace
}  // namespace mrv::rt
