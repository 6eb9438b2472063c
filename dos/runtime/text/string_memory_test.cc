/*
 * Checks the string and memory routines on small buffers whose full contents can be compared after
 * each call. Overlapping moves are tried in both directions, since the order of copying decides
 * their result. The far routines run on a block allocated in the emulated machine and on an area
 * that reaches the 1 MiB boundary.
 */
#include "dos/runtime/text/string_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos/runtime/base/runtime_test_support.h"

namespace mrv::rt {
namespace {

TEST(StringRoutinesTest, LengthsCopiesCaseAndBlanks) {
  char buffer[16];
  EXPECT_EQ(STRING_LENGTH("abc"), 3u);
  EXPECT_EQ(COPY_STRING("Hello", buffer), 5u);
  EXPECT_STREQ(buffer, "Hello");
  // 0x84 is a code page character above the ASCII range and must come through unchanged.
  std::strcpy(buffer, "az AZ 09 \x84");
  UPPERCASE_STRING(buffer);
  EXPECT_STREQ(buffer, "AZ AZ 09 \x84");
  struct Case {
    const char* text;
    std::size_t leading;
  };
  // All blanks count as 0, like no blanks, and a tab is no blank, so "\t x" gives 0 too.
  for (Case c : {Case{"", 0}, Case{"   ", 0}, Case{"  x", 2}, Case{"x ", 0}, Case{"\t x", 0}}) {
    EXPECT_EQ(COUNT_LEADING_BLANKS(c.text), c.leading) << '"' << c.text << '"';
  }
  EXPECT_EQ(MEASURE_TRIMMED_FIELD("ab c    ", 8), 4u);
  EXPECT_EQ(MEASURE_TRIMMED_FIELD("        ", 8), 0u);
  EXPECT_EQ(MEASURE_TRIMMED_FIELD("abcdefgh", 8), 8u);
}

TEST(StringRoutinesTest, ShiftsKeepTheLength) {
  char text[] = "abcd";
  EXPECT_EQ(SHIFT_STRING_LEFT(text, '_'), 'a');
  EXPECT_STREQ(text, "bcd_");
  // The '_' appended by the left shift is now the last character and so the one dropped.
  EXPECT_EQ(SHIFT_STRING_RIGHT('x', text), '_');
  EXPECT_STREQ(text, "xbcd");
  char empty[] = "";
  EXPECT_EQ(SHIFT_STRING_LEFT(empty, '_'), 0);
  EXPECT_EQ(SHIFT_STRING_RIGHT('x', empty), 'x');
  EXPECT_STREQ(empty, "");
}

TEST(MemoryRoutinesTest, MovesFillsComparesAndSearches) {
  char a[] = "0123456789";
  MOVE_MEMORY(a, a + 2, 5);
  EXPECT_STREQ(a, "0101234789") << "a move up copies from the end";
  std::strcpy(a, "0123456789");
  MOVE_MEMORY(a + 2, a, 5);
  EXPECT_STREQ(a, "2345656789");
  std::strcpy(a, "0123456789");
  // Copying from the end overwrites source bytes before they are read: places 4 and 3 receive '6'
  // and '5', and places 2, 1 and 0 then pick up these new values, giving "65656".
  MOVE_MEMORY_BACKWARD(a + 2, a, 5);
  EXPECT_STREQ(a, "6565656789") << "always from the end, even downwards";
  std::uint8_t bytes[6] = {};
  EXPECT_EQ(FILL_MEMORY(bytes, 0xAA, 4), bytes + 4);
  EXPECT_EQ(bytes[3], 0xAA);
  // The byte just after the filled area must stay 0.
  EXPECT_EQ(bytes[4], 0);
  std::uint16_t words[4] = {};
  EXPECT_EQ(FILL_MEMORY_WORDS(words, 0x0720, 3), words + 3);
  EXPECT_EQ(words[2], 0x0720);
  EXPECT_EQ(words[3], 0);
  EXPECT_EQ(COMPARE_MEMORY("abcd", "abXd", 4), 2u);
  EXPECT_EQ(COMPARE_MEMORY("abcd", "abcd", 4), 4u);
  const char* text = "C:\\DIR\\SUB\\NAME.EXT";
  struct Case {
    const char* pattern;
    std::ptrdiff_t at;  // -1: not found
  };
  // "EXTRA" starts to match at 16 but runs out of text, while the last long pattern has 20
  // characters against 19 and fails on length alone.
  for (Case c : {Case{"N", 11}, Case{"NAME", 11}, Case{"\\S", 6}, Case{"EXT", 16}, Case{"EXTRA", -1},
                 Case{"C:\\DIR\\SUB\\NAME.EXT", 0}, Case{"C:\\DIR\\SUB\\NAME.EXTX", -1}, Case{"", 0}}) {
    const std::uint8_t* found = SEARCH_MEMORY(std::strlen(c.pattern), c.pattern, std::strlen(text), text);
    EXPECT_EQ(found ? found - reinterpret_cast<const std::uint8_t*>(text) : -1, c.at) << c.pattern;
  }
  // Points at the final 'T', index 18. The last backslash is at index 10, so a scan of 5 bytes,
  // down to index 14, does not reach it.
  auto* end = reinterpret_cast<const std::uint8_t*>(text) + std::strlen(text) - 1;
  EXPECT_EQ(SEARCH_MEMORY_BACK('\\', end, std::strlen(text)), -9) << "the last backslash, 8 bytes back";
  EXPECT_EQ(SEARCH_MEMORY_BACK('T', end, 5), -1) << "a match at the starting position";
  EXPECT_EQ(SEARCH_MEMORY_BACK('\\', end, 5), 0);
  EXPECT_EQ(SEARCH_MEMORY_BACK('T', end, 0), 0);
}

TEST(MemoryRoutinesTest, XorInWordsEqualsTheByteByByteResultForEveryLength) {
  for (std::size_t n = 0; n <= 9; ++n) {
    std::uint8_t buffer[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    XOR_MEMORY(buffer, 0x5A, n);
    // Bytes from n on must keep their values, so a run past the length is noticed as well.
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(buffer[i], i < n ? (i + 1) ^ 0x5A : i + 1) << n;
  }
}

class FarMemoryTest : public testing::RuntimeTest {};

TEST_F(FarMemoryTest, FarCopiesAndSwapsStayInsideTheFirstMiB) {
  Runtime& rt = runtime();
  // Two paragraphs of 16 bytes hold the three texts used below, at offsets 0, 8 and 16.
  auto block = static_cast<std::uint16_t>(kernel().allocate_memory(2).value);
  std::memcpy(machine().at(block), "first.", 6);
  std::memcpy(machine().at(block, 16), "other!", 6);
  COPY_FAR_MEMORY(rt, FarPtr{0, block}, FarPtr{8, block}, 6);
  EXPECT_EQ(std::memcmp(machine().at(block, 8), "first.", 6), 0);
  SWAP_FAR_MEMORY(rt, FarPtr{0, block}, FarPtr{16, block}, 6);
  EXPECT_EQ(std::memcmp(machine().at(block), "other!", 6), 0);
  EXPECT_EQ(std::memcmp(machine().at(block, 16), "first.", 6), 0);
  // Kept for comparison, because 48 of the 64 bytes copied next would land beyond the boundary.
  vpc::ControlArea before = machine().control();
  COPY_FAR_MEMORY(rt, FarPtr{0, block}, FarPtr{0, 0xFFFF}, 64);  // 16 bytes below 1 MiB
  EXPECT_EQ(std::memcmp(&before, &machine().control(), 64), 0) << "nothing past 1 MiB, where the control area lies";
  // The copy is shortened, not refused: the bytes that fit have arrived, and the block starts with
  // "other!" since the swap.
  EXPECT_EQ(std::memcmp(machine().at(0xFFFF, 0), "other!", 6), 0);
}

}  // namespace
}  // namespace mrv::rt
