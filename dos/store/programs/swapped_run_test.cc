// Which medium a swapped run takes, as a table of what the machine has.
#include "dos/store/programs/swapped_run.h"

#include <gtest/gtest.h>

namespace mrv::dos {
namespace {

// One machine and the medium expected on it; the name becomes the suffix of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct MediumCase {
  const char* name;
  std::int32_t paragraphs;
  bool xms;
  std::uint16_t xms_free_kb;
  bool ems;
  bool file;
  SwapMediumKind expected;
};

class Media : public ::testing::TestWithParam<MediumCase> {};

TEST_P(Media, ExtendedMemoryWithRoomThenExpandedThenAFile) {
  const MediumCase& c = GetParam();
  EXPECT_EQ(choose_swap_medium(c.paragraphs, c.xms, c.xms_free_kb, c.ems, c.file), c.expected);
}

// The first two rows mark the edge: 0x6400 paragraphs are exactly the 400 KB free, and one more
// rounds up to 401. The later rows take away one medium after another.
INSTANTIATE_TEST_SUITE_P(
    Machines, Media,
    ::testing::Values(MediumCase{"xms_with_room", 0x6400, true, 400, true, true, SwapMediumKind::kExtended},
                      MediumCase{"xms_one_kb_short", 0x6401, true, 400, true, true, SwapMediumKind::kExpanded},
                      MediumCase{"no_xms_ems", 0x6400, false, 0, true, true, SwapMediumKind::kExpanded},
                      MediumCase{"neither_a_file", 0x6400, false, 0, false, true, SwapMediumKind::kFile},
                      MediumCase{"nothing", 0x6400, false, 0, false, false, SwapMediumKind::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mrv::dos
