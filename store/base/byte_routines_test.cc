/*
 * Pins down the results of the byte routines, above all where they differ from the standard
 * library's: the comparison that accepts texts ending together, and the forward move that repeats
 * bytes on overlap. The comparison runs from a table of named cases, the rest as single tests on
 * small local buffers.
 */
#include "store/base/byte_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace mrv {

namespace {
// The span leaves out the terminating zero and points into the text, which must outlive it.
std::span<const std::uint8_t> bytes_of(const char* text) {
  return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}
}  // namespace

struct CompareCase {
  const char* name;
  // Shorter literals are filled with zeros up to 18 bytes, so a comparison over the full width
  // stays inside the array.
  const char a[18];
  const char b[18];
  std::size_t n;
  int expected;
};
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class CompareBytes : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareBytes, GivesTheSystemsResult) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(COMPARE_BYTES(c.a, c.b, c.n), c.expected);
}

// "AB" against "ABC" first differs at index 2, after the non-zero 'B', and so gives 0. "ABCD"
// against "ABCE" gives 1 because the length 3 stops before the difference.
INSTANTIATE_TEST_SUITE_P(
    NameFields, CompareBytes,
    testing::Values(CompareCase{"SameTextDifferentBytesAfterItsZero", "AB\0xxxx", "AB\0yyyy", 18, 1},
                    CompareCase{"DifferInTheSecondLetter", "AB", "AC", 18, 0},
                    CompareCase{"DifferInTheFirstByte", "\0A", "B", 18, 0},
                    CompareCase{"LengthZero", "A", "B", 0, 2},
                    CompareCase{"EqualOverTheWholeLength", "ABCD", "ABCE", 3, 1},
                    CompareCase{"ShorterTextIsNotEqual", "AB", "ABC", 18, 0},
                    CompareCase{"DifferenceAfterANonZeroByte", "A\1x", "A\1y", 18, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoveBytes, OverlapTowardsLowerAddressesMovesTheText) {
  char buffer[] = "xxABCDEF";
  MOVE_BYTES(buffer + 2, buffer, 6);
  // Six bytes move to the front; the last two places are not written and keep "EF".
  EXPECT_STREQ(buffer, "ABCDEFEF");
}

TEST(MoveBytes, OverlapTowardsHigherAddressesRepeatsTheFirstBytes) {
  char buffer[] = "ABCDEFGH";
  // The first two steps put "AB" at places 2 and 3, and the later steps read those new bytes
  // again.
  MOVE_BYTES(buffer, buffer + 2, 6);
  EXPECT_STREQ(buffer, "ABABABAB");
}

TEST(MoveBytes, CountZeroCopiesNothing) {
  char a[] = "AB", b[] = "CD";
  MOVE_BYTES(a, b, 0);
  EXPECT_STREQ(b, "CD");
}

TEST(FindBytes, FindsTheFirstWholeMatch) {
  const char* text = "THE MEETING AT THE MEETING ROOM";
  const auto buffer = bytes_of(text);
  EXPECT_EQ(FIND_BYTES(bytes_of("MEETING"), buffer), buffer.data() + 4);
  // The occurrence at 4 is followed by " A", not " R", so the search must go on to 19.
  EXPECT_EQ(FIND_BYTES(bytes_of("MEETING R"), buffer), buffer.data() + 19);
  EXPECT_EQ(FIND_BYTES(bytes_of("ROOMS"), buffer), nullptr) << "a match must lie wholly in the buffer";
  EXPECT_EQ(FIND_BYTES(bytes_of("LUNCH"), buffer), nullptr);
  EXPECT_EQ(FIND_BYTES(bytes_of(""), buffer), buffer.data());
}

TEST(ByteRoutines, CommonPrefixLengthStopsAtTheFirstDifferenceOrTheLength) {
  // The texts part at index 2, 'I' against 'Y', after two equal bytes.
  EXPECT_EQ(COMMON_PREFIX_LENGTH("SMITH", "SMYTH", 5), 2u);
  EXPECT_EQ(COMMON_PREFIX_LENGTH("SMITH", "SMITH", 3), 3u);
  EXPECT_EQ(COMMON_PREFIX_LENGTH("A", "B", 1), 0u);
}

TEST(ByteRoutines, FillWordsStoresCountWordsAndReturnsCount) {
  std::uint16_t words[4] = {1, 2, 3, 4};
  EXPECT_EQ(FILL_WORDS(words, 0xBEEF, 3), 3u);
  EXPECT_EQ(words[2], 0xBEEF);
  // The word just behind the count keeps its value.
  EXPECT_EQ(words[3], 4);
}

TEST(ByteRoutines, SwapBytesExchangesCountBytes) {
  char a[] = "ABCD", b[] = "wxyz";
  SWAP_BYTES(a, b, 3);
  EXPECT_STREQ(a, "wxyD");
  EXPECT_STREQ(b, "ABCz");
}

TEST(ByteRoutines, DeleteFirstCharMovesTheRestWithItsZero) {
  char text[] = "XABC";
  DELETE_FIRST_CHAR(text);
  EXPECT_STREQ(text, "ABC");
  char one[] = "X";
  DELETE_FIRST_CHAR(one);
  EXPECT_STREQ(one, "");
  // The text is empty by now, so this call must leave it alone.
  DELETE_FIRST_CHAR(one);
  EXPECT_STREQ(one, "");
}

}  // namespace mrv
