/*
 * Checks the parser on texts held in memory, without DOS or files: which lines are accepted, how
 * names and paths are normalised, which names are refused and where the list ends. Most cases
 * flatten the resulting list into one string through shown and compare that.
 */
#include "dos/wanmove/post_offices.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv::wanmove {
namespace {

// Gives "name=path;" for each entry in list order, so one comparison covers number, order and
// content; the box is not shown.
std::string shown(const PostOfficeList& list) {
  std::string out;
  for (const auto& p : list) out += p.name + "=" + p.path + ";";
  return out;
}

TEST(PostOffices, LinesAreReadAsTheirEndsAndBlanksSay) {
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  } cases[] = {
      {"two lines", "A:C:\\PO\\A\\\r\nB:C:\\PO\\B\\\r\n", "A=C:\\PO\\A\\;B=C:\\PO\\B\\;"},
      {"blanks around both go, a backslash is added", "  A  :  D:\\A \r\n", "A=D:\\A\\;"},
      {"a last line without CR is not used", "A:C:\\A\\\r\nB:C:\\B\\", "A=C:\\A\\;"},
      {"Ctrl-Z ends the line and the file", "A:C:\\A\\\x1A" "B:C:\\B\\\r\n", "A=C:\\A\\;"},
      {"the byte after CR is skipped whatever it is", "A:C:\\A\\\rXB:C:\\B\\\r\n", "A=C:\\A\\;B=C:\\B\\;"},
      {"no colon, no name or no path: not used", "nothing\r\n:C:\\A\\\r\nB:\r\nC:C:\\C\\\r\n", "C=C:\\C\\;"},
      {"names that could leave OUT\\ are not used", "..:C:\\A\\\r\nA\\B:C:\\A\\\r\nX/Y:C:\\\r\nOK:C:\\\r\n",
       "OK=C:\\;"},
      {"a name over 15 characters is not used", "ABCDEFGHIJKLMNOP:C:\\\r\nABCDEFGHIJKLMNO:C:\\\r\n",
       "ABCDEFGHIJKLMNO=C:\\;"},
      {"a path over 126 characters is not used", "A:C:\\" + std::string(125, 'X') + "\r\nB:C:\\" +
       std::string(120, 'Y') + "\r\n", nullptr},
      {"a missing file is no post offices", "", ""},
      {"8 and 15 characters: their directory is the first 8", "ABCDEFGH:C:\\A\\\r\nLONGNAME2345678:C:\\B\\\r\n",
       "ABCDEFGH=C:\\A\\;LONGNAME2345678=C:\\B\\;"},
      {"two equal in their first 8: the second is refused", "NORTHERN1:C:\\A\\\r\nNORTHERN2:C:\\B\\\r\n",
       "NORTHERN1=C:\\A\\;"},
      {"lower case folds onto upper case", "north:C:\\A\\\r\nNORTH:C:\\B\\\r\n", "north=C:\\A\\;"},
      {"a dot is no gateway name", "A.B:C:\\A\\\r\nA_B$-9:C:\\B\\\r\n", "A_B$-9=C:\\B\\;"},
  };
  for (const Case& c : cases) {
    // A null expectation marks the case of the long path, checked by name only. A's path has 3 +
    // 125 characters and gets a backslash, 129 in all and over 126; B's comes to 124 and is kept.
    if (!c.expected) {
      const PostOfficeList list = parse_post_office_list(c.text);
      ASSERT_EQ(list.size(), 1u) << c.what;
      EXPECT_EQ(list[0].name, "B") << c.what;
      continue;
    }
    EXPECT_EQ(shown(parse_post_office_list(c.text)), c.expected) << c.what;
  }
}

// Both long names fold to SOUTHWES, so the second is refused, and A.B is refused for its dot. The
// names come back as written and in line order, whichever reason applied.
TEST(PostOffices, TheRefusedNamesAreToldAndTheDirectoryIsTheUpperCaseFirst8) {
  std::vector<std::string> refused;
  const PostOfficeList list =
      parse_post_office_list("Southwest1:C:\\S\\\r\nSOUTHWEST2:C:\\T\\\r\nA.B:C:\\U\\\r\n", &refused);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].box, "SOUTHWES");
  EXPECT_EQ(refused, (std::vector<std::string>{"SOUTHWEST2", "A.B"}));
}

// All 101 lines are valid and distinct, so only the limit can drop P101.
TEST(PostOffices, AHundredAndFirstLineIsIgnored) {
  std::string text;
  for (int n = 1; n <= 101; ++n) text += "P" + std::to_string(n) + ":C:\\P" + std::to_string(n) + "\\\r\n";
  const PostOfficeList list = parse_post_office_list(text);
  ASSERT_EQ(list.size(), 100u);
  EXPECT_EQ(list.back().name, "P100");
}

TEST(PostOffices, TheConfigurationIsTheProgramsPathWithDat) {
  EXPECT_EQ(configuration_path("T:\\WANMOVE.EXE"), "T:\\WANMOVE.DAT");
  EXPECT_EQ(configuration_path("C:\\MAIL\\WM.COM"), "C:\\MAIL\\WM.DAT");
}

}  // namespace
}  // namespace mrv::wanmove
