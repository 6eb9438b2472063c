/*
 * Checks blank stripping and appending on plain buffers, and the path, search and command tail
 * routines on an emulated machine with two mapped drives. The fixture gives D a current directory
 * two levels deep and leaves E without a directory change, so relative names resolve differently
 * on each. Failures are checked for their cleared or zero result as well.
 */
#include "dos/runtime/text/text_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos/runtime/base/runtime_test_support.h"
#include "dos/runtime/startup/startup.h"
#include "platform/dos/vpc/dos_paths.h"
#include "tests/temp_dir.h"

namespace mrv::rt {
namespace {

TEST(StripBlanksTest, EveryCharacterAtOrBelowABlankGoes) {
  // The 0xE9 case guards the unsigned comparison: the byte must stay although it is negative as a
  // signed char.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""}, {"   ", ""}, {"abc", "abc"}, {" a b  c ", "abc"}, {"\tA\r\nB\x01", "AB"}, {"\xE9 x", "\xE9x"},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.in);
    EXPECT_EQ(STRIP_BLANKS(buffer), std::strlen(c.out)) << c.in;
    EXPECT_STREQ(buffer, c.out);
  }
}

TEST(AppendStringTest, ReturnsTheNewEnd) {
  char buffer[32] = "C:\\MRV";
  char* end = APPEND_STRING(buffer, "\\DATA");
  EXPECT_STREQ(buffer, "C:\\MRV\\DATA");
  // Six characters and five appended ones put the terminator at index 11; an empty tail must
  // return the same address.
  EXPECT_EQ(end, buffer + 11);
  EXPECT_EQ(APPEND_STRING(buffer, ""), end);
}

class TextPathsTest : public testing::RuntimeTest {
 protected:
  // The drives must be mapped before directories can be made on them. Drive 3 is D, counted from 0
  // for A.
  void SetUp() override {
    ASSERT_TRUE(vpc::map_drive(machine(), 'D', d_.path()));
    ASSERT_TRUE(vpc::map_drive(machine(), 'E', e_.path()));
    runtime();
    ASSERT_TRUE(kernel().make_directory("D:\\WORK").ok());
    ASSERT_TRUE(kernel().make_directory("D:\\WORK\\SUB").ok());
    ASSERT_TRUE(kernel().change_directory("D:\\WORK\\SUB").ok());
    kernel().set_current_drive(3);
  }
  mrv::testing::TempDir d_, e_;
};

TEST_F(TextPathsTest, FullPathTakesTheDriveAndItsDirectoryAndResolvesDots) {
  const std::string long_name(62, 'N');  // with "\" and one more letter: 64, the limit
  // From D:\WORK\SUB two ".." reach the root and a third fails, while "E:.." fails at once. The
  // long names give 64 and 65 characters with their backslash, one at the limit and one beyond it.
  struct Case {
    std::string name;
    std::string full;  // empty: no result
  } cases[] = {
      {"file.txt", "D:\\WORK\\SUB\\FILE.TXT"},
      {".", "D:\\WORK\\SUB"},
      {"..", "D:\\WORK"},
      {"..\\x.dat", "D:\\WORK\\X.DAT"},
      {".\\..\\..\\ROOT", "D:\\ROOT"},
      {"..\\..\\..\\x", ""},
      {"\\top.txt", "D:\\TOP.TXT"},
      {"/a/b", "D:\\A\\B"},
      {"E:NOTE", "E:\\NOTE"},
      {"e:\\a\\.\\b\\", "E:\\A\\B"},
      {"E:..", ""},
      {"Q:X", ""},
      {"\\" + long_name + "X", "D:\\" + long_name + "X"},
      {"\\" + long_name + "XY", ""},
  };
  for (const Case& c : cases) {
    // Starts with other text so that a failure which forgets to clear it is noticed.
    std::string out = "junk";
    const bool ok = FULL_PATH(*rt_, c.name.c_str(), out);
    EXPECT_EQ(ok, !c.full.empty()) << c.name;
    EXPECT_EQ(out, c.full) << c.name;
  }
}

TEST_F(TextPathsTest, FarMemorySearchAnswersTheFarAddressOrZero) {
  // The pattern "QOVI" begins at offset 0x12, after two dots, and its 'I' lies at 0x15.
  std::memcpy(machine().at(0x5000, 0x10), "..QOVI..", 8);
  std::memcpy(machine().at(0x6000, 0x0), "ZZ", 2);
  // Five bytes from 0x10 cover only "..QOV", so the whole pattern does not fit. The search from
  // FFF0 finds "ZZ" 0x10 bytes further on, in the next segment. The last area would end at
  // 0x1000F0 and is refused.
  struct Case {
    FarPtr area;
    std::size_t n;
    const char* pattern;
    FarPtr found;
  } cases[] = {
      {{0x0000, 0x5000}, 0x100, "QOVI", {0x0012, 0x5000}},
      {{0x0010, 0x5000}, 8, "I", {0x0015, 0x5000}},
      {{0x0010, 0x5000}, 5, "QOVI", {0, 0}},  // runs out of the area
      {{0x0000, 0x5000}, 0x100, "QOVX", {0, 0}},
      {{0xFFF0, 0x5000}, 0x10100, "ZZ", {0x0000, 0x6000}},  // beyond the segment: normalised
      {{0x0000, 0xFFFF}, 0x100, "ZZ", {0, 0}},             // beyond the first MiB
  };
  for (const Case& c : cases) {
    FarPtr f = SEARCH_FAR_MEMORY(*rt_, c.area, c.n, c.pattern, std::strlen(c.pattern));
    EXPECT_EQ(f.segment, c.found.segment) << c.pattern;
    EXPECT_EQ(f.offset, c.found.offset) << c.pattern;
  }
}

TEST_F(TextPathsTest, TheCommandTailGoesBackIntoThePsp) {
  auto& p = kernel().psp_record();
  const char tail[] = " /U* /M";
  // sizeof counts the terminator, so the tail length is 7 and the carriage return goes to index 7.
  p.tail_length = sizeof tail - 1;
  std::memcpy(p.tail, tail, sizeof tail - 1);
  p.tail[sizeof tail - 1] = '\r';
  Runtime& rt = runtime();
  // Both the text and its length are spoiled after runtime(), so the expected values can only come
  // from the saved copy.
  std::memset(p.tail, 'x', sizeof p.tail);
  p.tail_length = 99;
  RESTORE_COMMAND_TAIL(rt);
  EXPECT_EQ(p.tail_length, sizeof tail - 1);
  // sizeof tail is 8 here: the seven characters and the carriage return in the terminator's place.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.tail), sizeof tail), std::string(tail) + "\r");
}

}  // namespace
}  // namespace mrv::rt
