/*
 * Checks the help page on the test client's screen, both while it is open and after it has closed.
 * Since SHOW_HELP_PAGE returns only after a key, the open page is captured by a print_screen hook
 * that a queued Ctrl-P sets off, with Esc queued behind it to close the page. Comparing all cells
 * before and after shows whether the screen was put back.
 */
#include "dos/ui/help/help_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dosfs/dosfs.h"
#include "store/files/data_file_type.h"

namespace mrv::dos::ui {
namespace {

class HelpPageTest : public testing::ClientTest {
 protected:
  void install_help_file() {
    std::ifstream in(MRV_HELP_FILE, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The path comes from the test installation, so the file lands where the client will look for
    // it.
    ASSERT_TRUE(dosfs::create_whole(inst.path(kHelpFile, 0), bytes).ok());
  }
  // The rows while the page waits: Ctrl-P typed before the closing key prints the screen.
  std::vector<std::string> rows_while_shown(int topic) {
    std::vector<std::string> seen;
    client->parts.print_screen = [&] {
      for (int r = 0; r < 25; ++r) seen.push_back(row_text(r));
    };
    // Sets the topic that SHOW_HELP_PAGE reads from the client, so it has to be alive during that
    // call.
    HelpTopicGuard guard(*client, topic);
    type({kCtrlP, 0x011B});
    SHOW_HELP_PAGE(*client);
    return seen;
  }
};

TEST_F(HelpPageTest, APageWithThreeLinesShowsThreeAndOneWithNineFillsTheRows) {
  install_help_file();
  // A filled screen makes a cell that was not put back stand out; on a blank one it could go
  // unnoticed.
  fill_pattern();
  const std::vector<std::uint16_t> before = screen_cells();
  std::vector<std::string> seen = rows_while_shown(8);
  ASSERT_EQ(seen.size(), 25u);
  EXPECT_EQ(seen[13].substr(2, 9), "Passwords");
  // 196 is the horizontal line of the DOS character set. The cast is needed because a signed char
  // would hold it as a negative number.
  EXPECT_EQ(static_cast<std::uint8_t>(seen[14][5]), 196);
  EXPECT_EQ(seen[15].substr(2, 12), "Type the pas");
  EXPECT_EQ(seen[17].substr(2, 8), "Ask your");
  // Three lines fill rows 15 to 17, so row 18 must be blank and show none of the pattern.
  EXPECT_EQ(seen[18].substr(2, 20), std::string(20, ' ')) << "the list stops after three";
  EXPECT_NE(seen[24].find("Press Anykey to continue"), std::string::npos);
  EXPECT_EQ(screen_cells(), before) << "every cell back";

  // The nine lines of topic 30 reach from row 15 to row 23, the last row above the key line.
  seen = rows_while_shown(30);
  EXPECT_EQ(seen[15].substr(2, 2), "Up");
  EXPECT_EQ(seen[23].substr(2, 3), "End");
  EXPECT_EQ(screen_cells(), before);
}

TEST_F(HelpPageTest, WithoutTheFileTheUserIsToldWhichFileAndTheScreenStays) {
  fill_pattern();
  const std::vector<std::uint16_t> before = screen_cells();
  std::string seen;
  client->parts.print_screen = [&] {
    for (int r = 0; r < 25; ++r) seen += row_text(r) + "\n";
  };
  // The same two keys serve the message box: Ctrl-P captures it and Esc closes it.
  type({kCtrlP, 0x011B});
  EXPECT_EQ(SHOW_HELP_PAGE(*client), 0);
  EXPECT_NE(seen.find("ERROR: Cannot access file"), std::string::npos) << seen;
  EXPECT_NE(seen.find("mrv.hlp"), std::string::npos) << "the file's path: " << seen;
  EXPECT_EQ(seen.find("not available"), std::string::npos) << seen;
  EXPECT_EQ(screen_cells(), before);
}

TEST_F(HelpPageTest, TheHelpFileIsReadFromTheProgramFolderWhenTheClientKnowsIt) {
  install_help_file();
  // Cuts the file name off at the last backslash and puts the new folder's name in its place. The
  // path is taken before program_directory changes, so it still points to the data directory.
  const std::string folder = inst.path(kHelpFile, 0).substr(0, inst.path(kHelpFile, 0).rfind('\\')) + "\\PROGRAMS";
  ASSERT_TRUE(dosfs::make_directory(folder).ok());
  inst.session.opener.program_directory = folder;
  fill_pattern();
  std::string seen;
  client->parts.print_screen = [&] {
    for (int r = 0; r < 25; ++r) seen += row_text(r) + "\n";
  };
  type({kCtrlP, 0x011B});
  EXPECT_EQ(SHOW_HELP_PAGE(*client), 0) << "the folder has no help file, the data directory's is not read";
  // The message must name the folder that was searched, not the one that holds the file.
  EXPECT_NE(seen.find("PROGRAMS"), std::string::npos) << seen;
}

}  // namespace
}  // namespace mrv::dos::ui
