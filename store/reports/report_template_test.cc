/*
 * Checks the template reader through real files: a case writes a template into the data directory
 * of a test installation, reads it back through the session and compares titles, widths and
 * positions. The value test needs no file: it builds columns by hand and hands the offsets found
 * by MATCH_TEMPLATE_COLUMN on to template_value. The last test lists the names found in the
 * directory.
 */
#include "store/reports/report_template.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/installation.h"

namespace mrv {
namespace {

class ReportTemplateTest : public ::testing::Test {
 protected:
  int read(const std::string& body, ReportTemplate& t) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the read. Opening it empties it, so a shorter body keeps nothing of the one before.
    std::ofstream(inst_.data + "/PROJECTS.RPG", std::ios::binary) << body;
    // The name is asked for in lower case and the file written in upper case, so the read also
    // depends on the lookup matching the two.
    return READ_REPORT_TEMPLATE(inst_.session, "projects", t);
  }
  testing::Installation inst_;
};

// The width is passed as text so that a case can put a blank or a letter in it.
std::string column(const std::string& title, const std::string& key, const std::string& second, const std::string& width) {
  return "\"" + title + "\" \"" + key + "\" \"" + second + "\" \"" + width + "\"\r\n";
}

TEST_F(ReportTemplateTest, FilesToColumns) {
  std::string ten;
  // Ten columns of 19 bytes make 190, far below the 684 read, so it is the limit of nine that
  // drops the tenth. Each column moves the next by 2 x 44 + 88 = 176 units.
  for (int i = 0; i < 10; ++i) ten += column("C" + std::to_string(i), "K" + std::to_string(i) + ":", "", "2");
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> titles;
    std::vector<int> widths;
    std::vector<int> positions;
  };
  // Text outside quotes is skipped, and a width of " 6" reads as 6, "x" as 0. The width 65535 is
  // held to 999, which would put the next column at 1296 + 999 x 44 + 88 = 45340, beyond 7560, so
  // B is left out.
  const std::vector<Case> cases = {
      {"ten columns print nine", ten, {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"},
       {2, 2, 2, 2, 2, 2, 2, 2, 2}, {1296, 1472, 1648, 1824, 2000, 2176, 2352, 2528, 2704}},
      {"one column and an empty title", column("Project", "PROJ:", "", "12") + "\"\"", {"Project"}, {12}, {1296}},
      {"remarks between columns", "; the projects\r\n" + column("Project", "PROJ:", "", " 6") + "remark " + column("Room", "ROOM:", "", "x"),
       {"Project", "Room"}, {6, 0}, {1296, 1296 + 6 * 44 + 88}},
      {"a field left open at the end", column("A", "K:", "", "4") + "\"B\" \"L:\" \"\" \"3", {"A", "B"}, {4, 3}, {1296, 1296 + 4 * 44 + 88}},
      {"width 0 still moves 88", column("A", "K:", "", "0") + column("B", "L:", "", "1"), {"A", "B"}, {0, 1}, {1296, 1384}},
      {"no first title", "\"\" \"K:\" \"\" \"4\"", {}, {}, {}},
      {"an empty file", "", {}, {}, {}},
      {"a huge width stops at the page", column("A", "K:", "", "65535") + column("B", "L:", "", "2"), {"A"}, {999}, {1296}},
  };
  for (const Case& c : cases) {
    ReportTemplate t;
    int n = read(c.body, t);
    // A wrong count ends the test here, before the loop indexes columns that may not be there.
    ASSERT_EQ(n, static_cast<int>(c.titles.size())) << c.what;
    for (std::size_t i = 0; i < c.titles.size(); ++i) {
      EXPECT_EQ(t.columns[i].title, c.titles[i]) << c.what;
      EXPECT_EQ(t.columns[i].width, c.widths[i]) << c.what;
      EXPECT_EQ(t.columns[i].position, c.positions[i]) << c.what;
    }
  }
  ReportTemplate none;
  EXPECT_EQ(READ_REPORT_TEMPLATE(inst_.session, "missing", none), 0);
}

TEST_F(ReportTemplateTest, OnlyTheFirst684BytesAreRead) {
  std::string body = column("A", "K:", "", "2");
  // 17 bytes of the first column, 663 blanks and 4 for the quote and Cut make 684, so the closing
  // quote is the first byte not read.
  body += std::string(684 - body.size() - 4, ' ') + "\"Cut";  // the title of a second column, cut by the limit
  body += "\" \"L:\" \"\" \"2\"";
  ReportTemplate t;
  ASSERT_EQ(read(body, t), 2);
  EXPECT_EQ(t.columns[1].title, "Cut");
  EXPECT_FALSE(t.columns[1].keys[0]) << "its keys lay beyond the bytes read";
}

TEST_F(ReportTemplateTest, ValuesFollowTheirKeysCaseKept) {
  TemplateColumn project{"Project", {std::string("PROJ:"), std::nullopt}, 6, 1296};
  TemplateColumn small{"Project", {std::string("proj:"), std::nullopt}, 6, 1296};
  TemplateColumn two{"Room", {std::string("ROOM:"), std::string("FLOOR:")}, 3, 1296};
  std::string text = "ROOM: 12 PROJ: ALPHA";
  struct Case {
    const char* what;
    const TemplateColumn& column;
    std::string text;
    std::string first;
    std::string second;
  };
  // The length is given because the constructor would otherwise stop at the zero byte: 8
  // characters, the zero, 8 characters.
  std::string two_lines = std::string("ROOM: 4A\0FLOOR: 2", 17);
  // The blank after a key counts towards the width: " ALPHA" fills all 6. In the last case the
  // width alone ends the value, which therefore runs into the second key.
  const Case cases[] = {
      {"the value starts right after the key", project, text, " ALPHA", ""},
      {"case matters", small, text, "", ""},
      {"the value stops at the line's end", two, two_lines, " 4A", " 2"},
      {"a key at the text's end has an empty value", project, "ROOM: 1 PROJ:", "", ""},
      {"the first place the key stands decides", project, "PROJ: A PROJ: B", " A PRO", ""},
  };
  for (const Case& c : cases) {
    ColumnMatch m = MATCH_TEMPLATE_COLUMN(c.column, c.text);
    EXPECT_EQ(template_value(c.text, m.values[0], c.column.width), c.first) << c.what;
    EXPECT_EQ(template_value(c.text, m.values[1], c.column.width), c.second) << c.what;
  }
  // template_value gives an empty string for a missing key and for a key with nothing behind it,
  // so the offset itself is tested here.
  EXPECT_FALSE(MATCH_TEMPLATE_COLUMN(project, "nothing here").values[0]) << "an item without the first key is left out";
}

TEST_F(ReportTemplateTest, NamesAfterNone) {
  std::ofstream(inst_.data + "/PROJECTS.RPG") << column("A", "K:", "", "1");
  std::ofstream(inst_.data + "/ROOMS.RPG") << column("A", "K:", "", "1");
  std::vector<std::string> names = report_template_names(inst_.session);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "None");
  // The order after "None" is not relied on, so the names are sorted before the comparison.
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names[1], "PROJECTS");
  EXPECT_EQ(names[2], "ROOMS");
}

}  // namespace
}  // namespace mrv
