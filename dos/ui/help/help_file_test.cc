/*
 * Checks the help file reader on pages built in memory and on the generated help file, which is
 * installed where the client looks for it. The file is used whole, cut off inside a page, and left
 * out altogether. For the last two the page buffer is filled beforehand, so that bytes left over
 * from earlier would show.
 */
#include "dos/ui/help/help_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dos/ui/testing/client_fixture.h"
#include "platform/dosfs/dosfs.h"
#include "store/files/data_file_type.h"

namespace mrv::dos::ui {
namespace {

// Binary mode keeps zero bytes and CR LF pairs as they are. A file that cannot be opened gives an
// empty vector.
std::vector<std::uint8_t> generated_help_file() {
  std::ifstream in(MRV_HELP_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HelpFileTest : public testing::ClientTest {
 protected:
  void install(const std::vector<std::uint8_t>& bytes) {
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this function, not
    // the test that called it.
    ASSERT_TRUE(dosfs::create_whole(inst.path(kHelpFile, 0), bytes).ok());
  }
};

TEST(HelpTopicOfKind, EachItemKindHasItsTopic) {
  // 1 and 0x80 have no case of their own and check the default topic, 3.
  for (auto [kind, topic] : {std::pair{1, 3}, {4, 5}, {5, 6}, {0x81, 7}, {0x84, 8}, {0x85, 9}, {0x80, 3}}) {
    EXPECT_EQ(HELP_TOPIC_OF_KIND(kind), topic) << kind;
  }
}

TEST(SplitHelpPage, LinesStopAtNineAtAnEmptyLineAndAtThePagesEnd) {
  std::array<std::uint8_t, kHelpPageBytes> page{};
  // The zeros are added as single characters because a literal holding them would be cut at the
  // first. The two in a row after "two" form the empty line that hides the rest.
  const std::string text = std::string("Title") + '\0' + "one" + '\0' + "two" + '\0' + '\0' + "hidden" + '\0';
  std::copy(text.begin(), text.end(), page.begin());
  HelpPageText split = split_help_page(page);
  EXPECT_EQ(split.title, "Title");
  EXPECT_EQ(split.lines, (std::vector<std::string>{"one", "two"}));
  std::string many = "T";
  // Twelve lines take only 61 bytes with the title, so it is the limit of nine that stops the
  // split, not the page's end.
  for (int i = 0; i < 12; ++i) many += std::string(1, '\0') + "line";
  page = {};
  std::copy(many.begin(), many.end(), page.begin());
  EXPECT_EQ(split_help_page(page).lines.size(), 9u);
  // With no zero anywhere the title takes all 1000 bytes and nothing is left for lines.
  page.fill('x');
  split = split_help_page(page);
  EXPECT_EQ(split.title.size(), kHelpPageBytes) << "nothing is read past the page";
  EXPECT_TRUE(split.lines.empty());
}

TEST_F(HelpFileTest, TheGeneratedFileHoldsPagesAtTheirTopicsAndBlocksAfterThem) {
  install(generated_help_file());
  client->stacks.topic = 0;
  ASSERT_TRUE(READ_HELP_PAGE(*client));
  EXPECT_EQ(split_help_page(client->help_page).title, "Marovane - Help");
  client->stacks.topic = 8;
  ASSERT_TRUE(READ_HELP_PAGE(*client));
  EXPECT_EQ(split_help_page(client->help_page).title, "Passwords");
  EXPECT_EQ(split_help_page(client->help_page).lines.size(), 3u);
  const auto block = READ_HELP_TEXT_BLOCK(*client, 0);
  // Building the string stops at the first zero byte, so this also checks that the text ends right
  // after its CR LF.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())),
            "`2                        PINKPAD  -  TELEPHONE MESSAGE `e\r\n");
}

TEST_F(HelpFileTest, AShortReadLeavesZerosNotThePreviousPage) {
  std::vector<std::uint8_t> bytes = generated_help_file();
  // 8012 bytes keep 12 of page 8: the nine letters of "Passwords", its closing zero and two more.
  bytes.resize(8 * kHelpPageBytes + 12);  // page 8 cut after a few bytes
  install(bytes);
  // Loads another page first, whose text would remain from byte 12 on if the buffer were not
  // zeroed.
  client->stacks.topic = 0;
  READ_HELP_PAGE(*client);
  client->stacks.topic = 8;
  ASSERT_TRUE(READ_HELP_PAGE(*client));
  EXPECT_EQ(split_help_page(client->help_page).title, "Passwords");
  EXPECT_TRUE(std::all_of(client->help_page.begin() + 12, client->help_page.end(), [](std::uint8_t b) { return b == 0; }));
  // Block 3 would start at byte 132608, far beyond the end of the cut file.
  const auto block = READ_HELP_TEXT_BLOCK(*client, 3);
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(HelpFileTest, AMissingFileIsReportedAndLeavesZeros) {
  client->help_page.fill('x');
  EXPECT_FALSE(READ_HELP_PAGE(*client));
  EXPECT_TRUE(std::all_of(client->help_page.begin(), client->help_page.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace mrv::dos::ui
