/*
 * Checks the parts inside the program file the build made, and that a part's relocated segment
 * words match one load segment only.
 */
#include "dos/mrvtsr/notifier_parts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace mrv::mrvtsr {
namespace {

// The program file as the build made it.
std::vector<std::uint8_t> built_file() {
  // A file that cannot be opened gives an empty vector, which the size check of the first test
  // catches.
  std::ifstream in(std::string(MRV_VPC_PROGRAM_DIR) + "/MRVTSR.EXE", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(NotifierPartsTest, TheBuiltProgramFileHoldsBothPartsInWholeBlocks) {
  const std::vector<std::uint8_t> file = built_file();
  ASSERT_GT(file.size(), 2 * kFileBlock);
  EXPECT_EQ(file.size() % kFileBlock, 0u);
  for (std::uint16_t n = 1; n <= kPartCount; ++n) {
    PartEntry e;
    ASSERT_TRUE(find_part(file, n, e)) << n;
    EXPECT_EQ(e.offset % kFileBlock, 0u);
    EXPECT_EQ(e.min_extra, n == 1 ? 0x1F : 0x1E);
    EXPECT_EQ(e.initial_sp, 0x80);
    EXPECT_EQ(e.psp, 0);
  }
  PartEntry none;
  // Parts are numbered from 1, so 3 is the first number that must not be found.
  EXPECT_FALSE(find_part(file, 3, none));
}

TEST(NotifierPartsTest, ARelocatedPartIsInPlaceOnlyAtItsOwnLoadSegment) {
  const std::vector<std::uint8_t> file = built_file();
  const std::vector<std::uint8_t> image = relocated_image(file, 2, 0x1210);
  ASSERT_FALSE(image.empty());
  EXPECT_TRUE(part_image_in_place(image, 0x1210));
  // The words were relocated for 0x1210, so the sum expected at 0x2210 differs.
  EXPECT_FALSE(part_image_in_place(image, 0x2210));
  EXPECT_FALSE(part_image_in_place(notifier_part_image(2).image, 0x1210));  // not relocated
  // Eight bytes are less than a header.
  EXPECT_FALSE(part_image_in_place(std::span(image).first(8), 0x1210));
}

}  // namespace
}  // namespace mrv::mrvtsr
