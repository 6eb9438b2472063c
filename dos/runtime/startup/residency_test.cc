#include "dos/runtime/startup/residency.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/base/runtime_test_support.h"

namespace mrv::rt {
namespace {

using ResidencyTest = testing::RuntimeTest;

TEST(ResidencyPlanTest, KeptDataStartsAt256OrAtTheParagraphOfTheKeepFromOffsetPlusTwo) {
  struct Case {
    std::uint16_t keep_from, end_of_used;
    std::uint16_t kept_start, data_segment, paragraphs;
  };
  // PSP 1000h, data group at 1012h: the kept data lands at 1012h whatever its offset.
  const Case cases[] = {
      {0, 0x130, 0x100, 0x1002, 0x15},       // the library's words alone: PSP, header, three paragraphs
      {0, 0x135, 0x100, 0x1002, 0x16},       // the end of used data rounds up
      {0x1FE, 0x400, 0x200, 0x0FF2, 0x32},   // 0x1FE + 2 lies in the paragraph at 0x200
      {0x1FD, 0x400, 0x1F0, 0x0FF3, 0x33},   // 0x1FD + 2 lies in the paragraph at 0x1F0
      {0x80, 0x400, 0x100, 0x1002, 0x42},    // below 256: the default
      {0x5000, 0x400, 0x400, 0x0FD2, 0x12},  // beyond the used data: only the header is kept
  };
  for (const Case& c : cases) {
    ControlWords control;
    control.psp = 0x1000;
    control.keep_from_offset = c.keep_from;
    control.end_of_used_data = c.end_of_used;
    ResidencyPlan plan = plan_residency(control, 0x1012);
    SCOPED_TRACE(c.keep_from);
    EXPECT_EQ(plan.kept_data_start, c.kept_start);
    EXPECT_EQ(plan.data_segment, c.data_segment);
    EXPECT_EQ(plan.distance, (0x1012u - c.data_segment) * 16);
    EXPECT_EQ(plan.paragraphs, c.paragraphs);
  }
}

TEST_F(ResidencyTest, GoingResidentMovesTheKeptDataDownAndRewritesTheHeadersDataSegment) {
  ProgramImage image;
  image.static_data_bytes = 0x20;
  Runtime& rt = runtime(image);
  std::memcpy(&rt.data<std::uint8_t>(kProgramDataOffset), "resident record", 16);
  std::uint16_t paragraphs = go_resident(rt);
  EXPECT_EQ(paragraphs, kImageParagraphs + (kProgramDataOffset + 0x20 - 0x100) / 16);
  EXPECT_EQ(rt.header().data_segment.get(), psp() + kImageParagraphs - 0x10);
  EXPECT_EQ(rt.header().state, kStateResident);
  EXPECT_TRUE(rt.control.resident);
  EXPECT_EQ(std::memcmp(&rt.data<std::uint8_t>(kProgramDataOffset), "resident record", 16), 0);
  EXPECT_EQ(std::memcmp(rt.data<SignatureBlock>(rt.header().signature_block).signature, kLibrarySignature, 6), 0);
  // The kept data lies right behind the header.
  EXPECT_EQ(machine().at(psp(), 0x120), reinterpret_cast<std::uint8_t*>(&rt.words()));
}

TEST_F(ResidencyTest, AllocatedParagraphsMoveDownBehindTheDataAndAreKeptWithIt) {
  Runtime& rt = runtime();
  std::uint32_t got = ALLOCATE_PARAGRAPHS(rt, 0x10);
  ASSERT_EQ(got >> 16, 0u);
  auto segment = static_cast<std::uint16_t>(got);
  EXPECT_EQ(segment, rt.control.allocation_start);
  std::memcpy(machine().at(segment), "allocated", 10);
  static std::uint16_t moved = 0;
  SET_RELOCATION_HOOK(rt, [](Runtime&, std::uint16_t distance) { moved = distance; });
  std::uint16_t paragraphs = go_resident(rt);
  std::uint16_t kept_data = kImageParagraphs + (kProgramDataOffset - 0x100) / 16;
  EXPECT_EQ(paragraphs, kept_data + 0x10);
  EXPECT_EQ(moved, segment - (psp() + kept_data));
  EXPECT_EQ(std::memcmp(machine().at(static_cast<std::uint16_t>(psp() + kept_data)), "allocated", 10), 0);
}

TEST_F(ResidencyTest, AllocateParagraphsGrowsTheBlockAndReportsWhatIsLeftWhenRefused) {
  Runtime& rt = runtime();
  std::uint16_t end = rt.control.allocation_base;
  EXPECT_EQ(ALLOCATE_PARAGRAPHS(rt, 0x100), end);
  EXPECT_EQ(ALLOCATE_PARAGRAPHS(rt, 0x100), end + 0x100u);
  EXPECT_EQ(rt.control.allocation_total, 0x200);
  // Another block right behind: DOS refuses, the limit comes down to what it offered.
  ASSERT_TRUE(kernel().allocate_memory(0x10).ok());
  std::uint32_t refused = ALLOCATE_PARAGRAPHS(rt, 0x100);
  EXPECT_EQ(refused, 0xFFFF0000u);
  EXPECT_EQ(rt.control.allocation_base, end + 0x200);
  EXPECT_EQ(rt.control.allocation_total, 0x200);
  EXPECT_EQ(ALLOCATE_PARAGRAPHS(rt, 1), 0xFFFF0000u) << "the limit stays where DOS put it";
}

TEST_F(ResidencyTest, AllocationPastTheTopOfMemoryFailsWithTheParagraphsLeft) {
  Runtime& rt = runtime();
  std::uint16_t left = rt.control.allocation_limit - rt.control.allocation_base;
  EXPECT_EQ(ALLOCATE_PARAGRAPHS(rt, static_cast<std::uint16_t>(left + 1)), 0xFFFF0000u | left);
  EXPECT_EQ(rt.control.allocation_total, 0);
  EXPECT_EQ(ALLOCATE_PARAGRAPHS(rt, 0xFFFF), 0xFFFF0000u | left) << "overflowing the segment";
}

}  // namespace
}  // namespace mrv::rt
