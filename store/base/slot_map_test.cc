/*
 * Checks the run operations on a day's bitmap both by their answers and by the raw bytes they
 * leave. The search cases run as one parameterized test over a table; the other tests build a map
 * and call the operations in turn. Busy maps are made with SET_SLOTS itself, so an error there can
 * also show up as a failing search.
 */
#include "store/base/slot_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "store/base/bitmap.h"

namespace mrv {

namespace {
// Each pair is a first slot and a count, not an end: {36, 4} marks slots 36 to 39, the hour from
// 9:00.
SlotMap busy(std::initializer_list<std::pair<int, int>> runs) {
  SlotMap map{};
  for (auto [first, count] : runs) SET_SLOTS(map.bits, first, count);
  return map;
}
}  // namespace

struct FreeRunCase {
  const char* name;
  SlotMap map;
  int n;
  int start;
  int end;
  std::optional<int> expected;
};
void PrintTo(const FreeRunCase& c, std::ostream* os) { *os << c.name; }

class FirstFreeRun : public testing::TestWithParam<FreeRunCase> {};

TEST_P(FirstFreeRun, FindsTheFirstClearRunInsideTheRange) {
  const FreeRunCase& c = GetParam();
  EXPECT_EQ(FIRST_FREE_RUN(c.map.bits, c.n, c.start, c.end), c.expected);
}

// In RunMustEndByEnd slots 60 to 65 are busy: 58 and 59 are too few for a run of four, and 66 to
// 69 would need an end of 70, past 69. With one busy slot fewer, 65 to 68 fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstFreeRun,
    testing::Values(FreeRunCase{"AfterABusyHour", busy({{36, 4}}), 2, 36, 68, 40},
                    FreeRunCase{"NoneWhenAllBusy", busy({{36, 32}}), 2, 36, 68, std::nullopt},
                    FreeRunCase{"RunAtMidnightIsOffered", SlotMap{}, 4, 0, 96, 0},
                    FreeRunCase{"RunRestartsAfterABusySlot", busy({{1, 1}, {4, 1}}), 3, 0, 96, 5},
                    FreeRunCase{"RunMustEndByEnd", busy({{60, 6}}), 4, 58, 69, std::nullopt},
                    FreeRunCase{"RunEndingExactlyAtEnd", busy({{60, 5}}), 4, 58, 69, 65},
                    FreeRunCase{"LastSlotsOfTheDay", busy({{0, 92}}), 4, 0, 96, 92},
                    FreeRunCase{"EndBeyondTheMapIsCutToIt", busy({{0, 93}}), 4, 0, 200, std::nullopt},
                    FreeRunCase{"EndNotAfterStart", SlotMap{}, 1, 40, 40, std::nullopt},
                    FreeRunCase{"CountZeroFindsNothing", SlotMap{}, 0, 0, 96, std::nullopt},
                    FreeRunCase{"StartTakenModulo256", busy({{0, 8}}), 2, 256 + 4, 96, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SlotRuns, TestSlotsFreeStopsAtTheFirstBusySlot) {
  const SlotMap map = busy({{36, 4}});
  EXPECT_EQ(TEST_SLOTS_FREE(map.bits, 32, 4), 1);
  EXPECT_EQ(TEST_SLOTS_FREE(map.bits, 33, 4), 0);
  EXPECT_EQ(TEST_SLOTS_FREE(map.bits, 39, 1), 0);
  EXPECT_EQ(TEST_SLOTS_FREE(map.bits, 40, 56), 1);
}

TEST(SlotRuns, CountZeroIsFreeAndChangesNothing) {
  SlotMap map = busy({{10, 1}});
  EXPECT_EQ(TEST_SLOTS_FREE(map.bits, 10, 0), 1);
  SET_SLOTS(map.bits, 20, 0);
  CLEAR_SLOTS(map.bits, 10, 0);
  const SlotMap expected = busy({{10, 1}});
  EXPECT_EQ(std::memcmp(map.bits, expected.bits, sizeof map.bits), 0);
}

TEST(SlotRuns, RunsStopAtTheNinetySixthSlot) {
  // The span covers 12 of the 13 bytes; the last one is a guard that shows a write past the map.
  std::uint8_t bytes[13] = {};
  std::span<std::uint8_t> map(bytes, 12);
  SET_SLOTS(map, 90, 10);
  // Byte 11 holds slots 88 to 95, lowest bit first, so slots 90 to 95 are its bits 2 to 7.
  EXPECT_EQ(bytes[11], 0xFC);
  EXPECT_EQ(bytes[12], 0);
  EXPECT_EQ(TEST_SLOTS_FREE(map, 0, 90), 1);
  EXPECT_EQ(TEST_SLOTS_FREE(map, 96, 1), 0) << "a run past the end of the day is not free";
  bytes[12] = 0xFF;
  CLEAR_SLOTS(map, 92, 8);
  EXPECT_EQ(bytes[11], 0x0C);
  EXPECT_EQ(bytes[12], 0xFF);
  // 200 lies past the map, but 300 wraps to 44, so that clear works on slots 44 to 63.
  SET_SLOTS(map, 200, 20);
  CLEAR_SLOTS(map, 300, 20);
  EXPECT_EQ(bytes[12], 0xFF);
}

TEST(SlotRuns, FirstBitIsTakenModulo256) {
  SlotMap map{};
  SET_SLOTS(map.bits, 256 + 8, 8);
  EXPECT_EQ(map.bits[1], 0xFF);
  EXPECT_EQ(TEST_SLOTS_FREE(map.bits, 256 + 8, 1), 0);
  CLEAR_SLOTS(map.bits, 512 + 8, 4);
  EXPECT_EQ(map.bits[1], 0xF0);
}

TEST(SlotRuns, SlotOfAQuarterHourLiesInItsByteAndMask) {
  SlotMap map{};
  // Slot 38 is bit 6 of byte 4, as 38 = 4 * 8 + 6.
  SET_SLOTS(map.bits, 9 * 4 + 30 / 15, 1);  // 9:30
  EXPECT_EQ(map.bits[4], 0x40);
}

}  // namespace mrv
