/*
 * Exercises the chat file that two users share, from its name and text layout to a whole call, in
 * an installation built for the test. In the call tests one ChatState places the call, which
 * creates the file and sets the callee's chat bit, and a second ChatState answers by finding that
 * file. Each side then reads its partner's half. The file must outlast the first end_chat and go
 * with the second.
 */
#include <gtest/gtest.h>

#include "store/files/file_layer.h"
#include "store/users/activity_queue.h"
#include "tests/installation.h"
#include "win/accessories/zapchat/chat_file.h"

namespace mrv::accessories {
namespace {

// Every test gets a new fixture object with its own installation and two users; in the main call
// test users_[0] calls and users_[1] answers.
class ChatFileTest : public ::testing::Test {
 protected:
  ChatFileTest() {
    // The chat files lie in the T directory under the data directory, so it has to exist before a
    // call is placed.
    MAKE_DIRECTORY_PATH(install_.data + "\\T");
    for (const char* name : {"Anna Berg", "Carl Dahl"}) users_.push_back(install_.add(name));
  }
  std::string path(const std::string& name) { return install_.data + "\\T\\" + name; }
  bool exists(const std::string& name) { return dosfs::host_path(path(name)).ok(); }
  std::uint16_t flags(int user) { return GET_ACTIVITY_FLAGS(install_.session, user); }

  testing::Installation install_;
  std::vector<int> users_;
};

// The callee comes first in the name. One number from 1000 up widens both, so the name still
// splits in the middle: callee 7 and caller 1045 give 0007 and 1045.
TEST(ChatNames, ThreeDigitsEachOrFourForBothFromThousand) {
  struct Case {
    int callee, caller;
    const char* name;
  } cases[] = {{45, 7, "045007"}, {7, 45, "007045"}, {120, 3, "120003"}, {1045, 7, "10450007"}, {7, 1045, "00071045"}};
  for (const Case& c : cases) EXPECT_EQ(chat_file_name(c.callee, c.caller), c.name);
  // A number formatted alone follows only its own size, unlike the pair in a file name.
  EXPECT_EQ(FORMAT_USER_NUMBER(5), "005");
  EXPECT_EQ(FORMAT_USER_NUMBER(1200), "1200");
}

TEST(ChatHalves, StatusShowsOnTheFourthLineFromColumnFifteen) {
  ChatHalf half{};
  const std::string status = "User has Responded";
  std::copy(status.begin(), status.end(), half.begin() + kStatusAt);
  const std::string shown = chat_display_text(half);
  // Lines two to eight start with a blank after CR LF.
  const std::size_t fourth = 3 * (kChatLineWidth + 3) - 3;
  // Line one takes W characters, lines two and three W + 3 each with their CR LF and blank. W +
  // 2(W + 3) = 3(W + 3) - 3 is therefore where the CR LF before line four begins.
  EXPECT_EQ(shown.substr(fourth, 3), "\r\n ");
  // The 3 skips CR LF and blank, the 14 the columns before the fifteenth.
  EXPECT_EQ(shown.substr(fourth + 3 + 14, status.size()), status);
  EXPECT_EQ(shown.size(), 8 * kChatLineWidth + 7 * 3);
}

TEST(ChatHalves, OnlyTheLastEightLinesTravelEachCutAt62) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 9; ++i) lines.push_back("line " + std::to_string(i));
  lines.back() = std::string(63, 'x');
  const ChatHalf half = chat_half_of_lines(lines);
  EXPECT_EQ(std::string(half.begin(), half.begin() + 6), "line 2");
  EXPECT_EQ(std::string(half.begin() + 7 * kChatLineWidth, half.begin() + kChatText), std::string(62, 'x'));
  EXPECT_EQ(half[kChatLineWidth - 1], ' ');  // padded with blanks
}

TEST_F(ChatFileTest, APlacedCallIsAnsweredAndTheLastToCloseDeletesTheFile) {
  ChatState caller, callee;
  // Other bits are set beforehand, so that the check after the answer can tell taking the chat bit
  // from clearing the whole word.
  UPDATE_ACTIVITY_FLAGS(install_.session, users_[1], 0xFFFF, 0x0005);
  ASSERT_TRUE(PLACE_ZAPCHAT_CALL(install_.session, caller, users_[0], users_[1]));
  const std::string name = chat_file_name(users_[1], users_[0]);
  ASSERT_TRUE(exists(name));
  // The file has its full size from the start, so either half can be read before its owner has
  // sent any text.
  EXPECT_EQ(testing::file_bytes(dosfs::host_path(path(name)).value).size(), 2 * kChatHalf);
  EXPECT_EQ(flags(users_[1]) & kChatBit, kChatBit);

  // A poll between the call and its first text still finds both the bit and the file.
  ASSERT_TRUE(ANSWER_ZAPCHAT_CALL(install_.session, callee, users_[1]));
  EXPECT_EQ(callee.partner, users_[0]);
  EXPECT_EQ(flags(users_[1]) & (kChatBit | 0x0005), 0x0005) << "only the chat bit is taken";
  open_chat_file(callee);
  ChatHalf half;
  ASSERT_TRUE(READ_CHAT_HALF(callee, half));
  // The status is compared as a C string and so ends at its first zero byte, not at the end of the
  // half. Both sides look at the same offset but see different texts, as each reads the other's
  // half.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(half.data() + kStatusAt)), " ");
  ASSERT_TRUE(READ_CHAT_HALF(caller, half));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(half.data() + kStatusAt)), "Notification is being sent... please wait.");

  // The order matters here: the first to leave puts a farewell into the half its partner still
  // reads, and only the second end removes the file.
  end_chat(caller);
  EXPECT_TRUE(exists(name)) << "the partner still has it";
  ASSERT_TRUE(READ_CHAT_HALF(callee, half));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(half.data() + kStatusAt)), "User has Exited Program");
  end_chat(callee);
  EXPECT_FALSE(exists(name));
}

TEST_F(ChatFileTest, CallingOneselfOrNobodyMakesNoFile) {
  ChatState chat;
  EXPECT_FALSE(PLACE_ZAPCHAT_CALL(install_.session, chat, users_[0], users_[0]));
  EXPECT_FALSE(PLACE_ZAPCHAT_CALL(install_.session, chat, users_[0], 77));
  dosfs::FindData found;
  // The pattern takes any name, so a file created under an unexpected one would be noticed too.
  EXPECT_FALSE(dosfs::find_first(install_.data + "\\T\\*.*", 0, found).ok());
  EXPECT_EQ(flags(users_[0]) & kChatBit, 0);
}

TEST_F(ChatFileTest, OnlyAFileNamingAnotherUserIsAnAnswer) {
  ChatState chat;
  EXPECT_FALSE(ANSWER_ZAPCHAT_CALL(install_.session, chat, users_[0])) << "no file";
  // All three names begin with the callee's own number and fail only in the caller's part: the
  // callee itself, 99 as a user who was not added, and 0X1, which is no decimal number.
  for (const std::string& stray : {chat_file_name(users_[0], users_[0]), chat_file_name(users_[0], 99),
                                   FORMAT_USER_NUMBER(users_[0]) + "0X1"}) {
    dosfs::Handle h = CREATE_SHARED_FILE(install_.session, path(stray), 0);
    // Without this check a stray that could not be created would let the refusal below pass for
    // the wrong reason.
    ASSERT_GT(h, 0) << stray;
    CLOSE_FILE(h);
  }
  EXPECT_FALSE(ANSWER_ZAPCHAT_CALL(install_.session, chat, users_[0]));
}

TEST_F(ChatFileTest, UsersSevenAndTenFortyFiveChatUnderFourDigitNames) {
  const int seven = install_.add("User Seven", 7), big = install_.add("User Big", 1045);
  // The file names expected below are built on this number, so the test stops if the user got
  // another.
  ASSERT_EQ(big, 1045);
  ChatState caller, callee;
  ASSERT_TRUE(PLACE_ZAPCHAT_CALL(install_.session, caller, seven, big));
  EXPECT_TRUE(exists("10450007"));
  ASSERT_TRUE(ANSWER_ZAPCHAT_CALL(install_.session, callee, big));
  EXPECT_EQ(callee.partner, seven);
  // The call back runs while the first chat is still open. The swapped order of the numbers gives
  // it a file of its own, and fresh states keep the two chats apart.
  ChatState back, answer;
  ASSERT_TRUE(PLACE_ZAPCHAT_CALL(install_.session, back, big, seven));
  EXPECT_TRUE(exists("00071045"));
  ASSERT_TRUE(ANSWER_ZAPCHAT_CALL(install_.session, answer, seven));
  EXPECT_EQ(answer.partner, big);
}

}  // namespace
}  // namespace mrv::accessories
