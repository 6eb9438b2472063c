/*
 * Checks the override letters against a table of expected masks, and the parser on line ends,
 * options, length limits and the number of entries. The file tests go through parse(), which lets
 * them write a user file as plain text.
 */
#include <gtest/gtest.h>

#include "monitor/users/user_file.h"

namespace mrv::monitor {
namespace {

// The span only borrows the text; a temporary will do, because the entries hold their own strings.
std::vector<UserFileEntry> parse(std::string_view text) {
  return parse_user_file(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(OverrideLetters, EachLetterTurnsItsNoticeOff) {
  struct Case {
    const char* letters;
    std::uint16_t notify, alarm;
  };
  // Worked from 0xEFFF and 0xFFFF: N clears 0x0001 and leaves 0xEFFE, while A and Q together clear
  // 0x0003 of the alarm mask and leave 0xFFFC.
  const Case cases[] = {
      {"", 0xEFFF, 0xFFFF},      {"A", 0xEFFF, 0xFFFE}, {"q", 0xEFFF, 0xFFFD}, {"N", 0xEFFE, 0xFFFF},
      {"T", 0xEFFD, 0xFFFF},     {"m", 0xEFFB, 0xFFFF}, {"R", 0xEFF7, 0xFFFF}, {"C", 0xEFDF, 0xFFFF},
      {"H", 0xEFBF, 0xFFFF},     {"F", 0xFFFF, 0xFFFF}, {"*", 0x0800, 0x0000}, {"AQ", 0xEFFF, 0xFFFC},
      {"N?T", 0xEFFC, 0xFFFF},   // other printable characters are skipped
      {"N T", 0xEFFE, 0xFFFF},   // a blank ends the list
      {"N/T", 0xEFFE, 0xFFFF},
  };
  for (const Case& c : cases) {
    OverrideMasks m = apply_override_letters(c.letters);
    EXPECT_EQ(m.notify, c.notify) << c.letters;
    EXPECT_EQ(m.alarm, c.alarm) << c.letters;
  }
}

TEST(UserFile, CrLfWithCtrlZReadsAsLf) {
  // The literal is split after \x1a because a hex escape takes in all hex digits that follow, and
  // the "e" of "eva" is one.
  auto dos = parse("anna berg:\r\ncarl dahl\r\n\x1a" "eva fisk\r\n");
  auto unix_form = parse("anna berg:\ncarl dahl\n");
  ASSERT_EQ(dos.size(), 2u);
  ASSERT_EQ(unix_form.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(dos[i].name, unix_form[i].name);
    EXPECT_EQ(dos[i].had_colon, unix_form[i].had_colon);
  }
  EXPECT_EQ(dos[0].name, "ANNA BERG");
  EXPECT_TRUE(dos[0].had_colon);
  EXPECT_FALSE(dos[1].had_colon);
}

TEST(UserFile, PasswordAndOverrideOptions) {
  // The blanks before "secret" are skipped and the next "/" ends it; the blank after IAQ ends the
  // letters.
  auto entries = parse("Hugo Lind: /P  secret/IAQ /Q\n");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].password, "secret");
  ASSERT_TRUE(entries[0].override_masks);
  EXPECT_EQ(entries[0].override_masks->alarm, 0xFFFC);
  EXPECT_EQ(entries[0].override_masks->notify, 0xEFFF);
  EXPECT_TRUE(entries[0].mini_monitor_closed);
}

TEST(UserFile, NamesAndPasswordsAreCutAtSixtyFour) {
  // One character past the limit, while the 64 of the second name just fit.
  const std::string long_name(65, 'X');
  const std::string long_password(80, 'p');
  auto entries = parse(long_name + ":\n" + std::string(64, 'Y') + ":/P" + long_password + "\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "");  // names nobody
  EXPECT_EQ(entries[1].name, std::string(64, 'Y'));
  EXPECT_EQ(entries[1].password, std::string(64, 'p'));
  // With neither colon nor LF, the parser stops keeping characters at 256, marks the name too long
  // and makes the entry after its loop.
  auto endless = parse(std::string(10000, 'Z'));
  ASSERT_EQ(endless.size(), 1u);
  EXPECT_EQ(endless[0].name, "");
}

// Eleven is one more than kMaxMonitoredUsers, a limit the parser does not apply.
TEST(UserFile, ElevenNamesAreAllReported) {
  std::string text;
  for (int i = 0; i < 11; ++i) text += "User " + std::to_string(i) + "\n";
  EXPECT_EQ(parse(text).size(), 11u);
}

}  // namespace
}  // namespace mrv::monitor
