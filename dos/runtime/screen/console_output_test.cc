/*
 * Checks the formatter on plain strings and the teletype writer on the fixture's screen. The
 * format cases pair each result with its expected text and need no runtime. The teletype test sets
 * the output position in the screen state by hand, writes, and reads rows back with row_text, each
 * step building on the screen the previous one left.
 */
#include "dos/runtime/screen/console_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/runtime/base/runtime_test_support.h"
#include "dos/runtime/screen/screen_write.h"

namespace mrv::rt {
namespace {

// The list's array lives until the call's full expression ends, so the span stays valid while the
// result is built.
std::string format(const char* f, std::initializer_list<PrintArg> args) {
  return format_output(f, std::span(args.begin(), args.size()));
}

TEST(FormatOutput, ConversionsFlagsWidthsAndSizes) {
  // No %n can give -1, so the 3 checked at the end shows that the "abc%n!" case stored its count
  // while the table was being built.
  int count = -1;
  struct Case {
    std::string got;
    const char* expected;
  } cases[] = {
      {format("%d|%i|%u", {-5, 42, 7}), "-5|42|7"},
      {format("%d", {40000}), "-25536"},  // int is 16 bits
      {format("%ld", {40000}), "40000"},
      {format("%ld", {-2147483647 - 1}), "-2147483648"},
      {format("%hd|%u", {70000, -1}), "4464|65535"},
      {format("%lu", {-1}), "4294967295"},
      {format("%o|%x|%X|%#o|%#x|%#X|%#x", {8, 255, 255, 8, 255, 255, 0}), "10|ff|FF|010|0xff|0XFF|0"},
      {format("%+d|% d|%+d|% d", {5, 5, -5, -5}), "+5| 5|-5|-5"},
      {format("[%5d][%-5d][%05d][%-05d]", {42, 42, -42, 42}), "[   42][42   ][-0042][42   ]"},
      {format("[%.3d][%5.3d][%05.3d][%.0d]", {7, 7, 7, 0}), "[007][  007][  007][]"},
      {format("[%*d][%-*d][%*d]", {4, 1, 4, 2, -4, 3}), "[   1][2   ][3   ]"},
      {format("[%.*s][%6s][%-6s][%.2s]", {2, "abcdef", "abc", "abc", "abc"}), "[ab][   abc][abc   ][ab]"},
      {format("%s", {static_cast<const char*>(nullptr)}), "(null)"},
      {format("[%c][%3c][%-3c]", {'x', 'y', 'z'}), "[x][  y][z  ]"},
      {format("100%%", {}), "100%"},
      {format("abc%n!", {&count}), "abc!"},
      {format("%q|%", {}), "%q|%"},
      {format("%d %d", {1}), "1 0"},  // a missing argument reads as 0
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(count, 3);
}

TEST(FormatOutput, AShortBufferIsCutAndTerminated) {
  char buffer[6];
  // "abcdef-12" is 9 characters long; five of them and the terminator fill the 6 bytes.
  EXPECT_EQ(buffer_printf(buffer, sizeof buffer, "%s-%d", {"abcdef", 12}), 9);
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_EQ(buffer_printf(buffer, sizeof buffer, "%d", {12}), 2);
  EXPECT_STREQ(buffer, "12");
}

class TeletypeTest : public testing::RuntimeTest {};

TEST_F(TeletypeTest, ControlCharactersMoveTheOutputPositionAndTheBottomScrolls) {
  Runtime& r = runtime();
  CLEAR_SCREEN(r);
  r.screen.column = 0;
  r.screen.row = 0;
  // CR lets X overwrite a, TAB goes from column 1 to 8 for T, and two BS from column 9 lead back
  // to 7 for Y.
  teletype_write(r, "ab\rX\tT\b\bY");
  EXPECT_EQ(row_text(0), "Xb     YT");
  r.screen.column = 0;
  teletype_write(r, "\b");
  EXPECT_EQ(r.screen.column, 0) << "BS stops at column 0";
  r.screen.row = 24;
  r.screen.column = 0;
  // The LF on row 24 scrolls "last" to row 23 and the position stays on row 24. The next line end,
  // sent as CR LF, scrolls it to row 22 and starts "next" at column 0.
  teletype_write(r, "last\n");
  EXPECT_EQ(r.screen.column, 4) << "LF keeps the column";
  console_printf(r, "\nnext");
  EXPECT_EQ(r.screen.row, 24);
  EXPECT_EQ(row_text(22), "last") << "two line ends at the bottom scrolled twice";
  EXPECT_EQ(row_text(23), "");
  EXPECT_EQ(row_text(24), "next");
  EXPECT_EQ(row_text(0), "") << "the first row scrolled away";
  r.screen.row = 1;
  // x and y fill columns 78 and 79, so z lands at column 0 of the next row.
  r.screen.column = 78;
  console_printf(r, "xyz");
  EXPECT_EQ(row_text(1), std::string(78, ' ') + "xy");
  EXPECT_EQ(row_text(2), "z") << "the row ends into the next";

  const std::uint32_t tones = machine().control().speaker_count;
  console_printf(r, "\a");
  EXPECT_GT(machine().control().speaker_count, tones) << "BEL sounds a tone";
}

}  // namespace
}  // namespace mrv::rt
