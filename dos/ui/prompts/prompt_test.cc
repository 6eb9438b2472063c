/*
 * Checks the question table directly and then runs whole prompts against a simulated client. Each
 * prompt test queues its keys first, because the prompt reads until it has an answer, and then
 * looks at the result, the text and the screen. A Ctrl-P placed among the keys copies the 25 rows
 * while the box is still up, which is the only view of it, since the box is gone when the call
 * returns.
 */
#include "dos/ui/prompts/prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/ui/input/client_keys.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/machine_layout.h"

namespace mrv::dos::ui {
namespace {

// Covers each answer mode, the numbers that fall through to the default (3, 16, 51 and those above
// 52) and the two questions whose wording depends on a flag.
TEST(PromptKinds, QuestionsBlanksAndModes) {
  struct Case {
    int kind;
    const char* question;
    int blanks;
    AnswerMode mode;
  };
  const AnswerMode text = AnswerMode::kText, password = AnswerMode::kPassword, yes_no = AnswerMode::kYesNo;
  for (const Case& c : {Case{0, "Enter Name:", 0, text}, Case{1, "Enter Password:", 0, password},
                        Case{2, "Enter Guest Password:  ", 1, password}, Case{3, "Verify Password:", 0, password},
                        Case{8, "Every how many days:", 2, text}, Case{12, "Are you sure? [Y]/N:", 2, yes_no},
                        Case{16, "Verify Password:", 0, password}, Case{19, "Global Master Password:", 0, password},
                        Case{20, "Global Guest Password:", 0, password}, Case{24, " Master Password for ", 0, password},
                        Case{25, " Guest Password for ", 0, password}, Case{34, " Mail Admin Password: ", 0, password},
                        Case{37, "Every how many weeks:", 2, text}, Case{45, "Include Weekends Y/[N]:", 2, yes_no},
                        Case{46, "To: ", 0, text}, Case{51, "Verify Password:", 0, password},
                        Case{52, "Enter Template Name:", 0, text}, Case{53, "Verify Password:", 0, password},
                        Case{200, "Verify Password:", 0, password}}) {
    const PromptKindInfo info = prompt_kind(c.kind);
    EXPECT_STREQ(info.question, c.question) << c.kind;
    EXPECT_EQ(info.extra_blanks, c.blanks) << c.kind;
    EXPECT_EQ(info.mode, c.mode) << c.kind;
  }
  EXPECT_STREQ(prompt_kind(15, true).question, "Invite people Y/[N]:");
  EXPECT_EQ(prompt_kind(15, true).extra_blanks, 3);
  EXPECT_STREQ(prompt_kind(15, false).question, "Send to others Y/[N]:");
  EXPECT_STREQ(prompt_kind(27, true, true).question, "Delete Server ");
  EXPECT_STREQ(prompt_kind(27).suffix, " Y/[N]");
  EXPECT_EQ(prompt_kind(31).box_column, 3);
  EXPECT_TRUE(prompt_kind(31).drop_typed_ahead);
  EXPECT_TRUE(prompt_kind(49).empty_fails);
  EXPECT_EQ(prompt_kind(29).extra_letter, 'I');
  EXPECT_FALSE(prompt_kind(21).mouse_letters);
}

// Sends keys through the real prompt code, so the reading loops, the box and the clean-up are
// tested together.
class PromptTest : public testing::ClientTest {
 protected:
  // The answer of one prompt, the rows seen at the Ctrl-P typed among the keys.
  struct Answer {
    int result;
    std::string text;
    std::vector<std::string> rows;
  };
  // Sets only the kind, so a test can put a name or the echo option in client->prompt beforehand.
  // The keys have to end the prompt: Enter, Esc or, for yes/no, an accepted letter.
  Answer ask(int kind, const std::string& keys, int width = 20) {
    client->prompt.kind = kind;
    Answer a;
    client->parts.print_screen = [&] {
      for (int r = 0; r < 25; ++r) a.rows.push_back(row_text(r));
    };
    for (char c : keys) {
      // '^' stands for Ctrl-P and Esc gets its full key code; other characters are sent with a
      // high byte of 0.
      const std::uint16_t key = c == '^' ? kCtrlP : c == '\x1b' ? 0x011B : static_cast<std::uint8_t>(c);
      type({key});
    }
    // Filled with 'x' so that a missing terminator or an uncleared cell would show in the text.
    std::vector<char> buffer(static_cast<std::size_t>(width) + 1, 'x');
    a.result = ASK_ON_PROMPT_LINE(*client, buffer, width);
    a.text = buffer.data();
    return a;
  }
};

// Also shows that a run of blanks inside an answer shrinks to one. In "ab\bc" the Backspace steps
// back to the second cell and blanks it, and 'c' then fills it.
TEST_F(PromptTest, AnswersComeBackUpperCasedAndAnEmptyNameFails) {
  Answer a = ask(0, "anna  weber\r");
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.text, "ANNA WEBER");
  EXPECT_EQ(ask(0, "\r").result, 0);
  EXPECT_EQ(ask(35, "\r").result, 1) << "other kinds take an empty answer";
  a = ask(35, "abc\x1b");
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.text, "") << "Esc leaves an empty answer";
  EXPECT_EQ(ask(35, "ab\bc\r").text, "AC") << "Backspace blanks the cell before";
  EXPECT_EQ(ask(35, "abcdef\r", 3).text, "ABF") << "past the width the last cell is replaced";
}

TEST_F(PromptTest, AYesNoPromptTakesTheFirstAcceptedKey) {
  Answer a = ask(12, "yes");
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.text, "Y");
  // The prompt stopped at 'y', so the rest of the word is still in the queue. Taking both keys
  // also leaves the queue empty for the next prompt.
  EXPECT_EQ(TAKE_CLIENT_KEY(*client), 'e');
  EXPECT_EQ(TAKE_CLIENT_KEY(*client), 's');
  a = ask(13, "q\r");
  EXPECT_EQ(a.text, "\r") << "another key is refused, Enter stores the default";
  EXPECT_EQ(ask(29, "i").text, "I");
  EXPECT_EQ(ask(14, "\x1b").result, 0);
}

// The menu is at column 4, row 2, with item 1, which puts the box at column 6, row 6. The pattern
// under it makes any cell that is not put back visible.
TEST_F(PromptTest, TheBoxStandsBesideTheMenuItemAndPutsTheScreenBack) {
  fill_pattern();
  const std::vector<std::uint16_t> before = screen_cells();
  client->menu = {4, 2, 1};
  client->stacks.key_line = 51;  // a key line is up: row 24 is not covered
  client->prompt.name = "ANNA";
  Answer a = ask(26, "^123\r", 6);
  EXPECT_EQ(a.text, "123");
  ASSERT_EQ(a.rows.size(), 25u);
  // Left: the menu's column + 2; top: menu top + item + 3; the question on the box's middle row.
  EXPECT_EQ(static_cast<std::uint8_t>(a.rows[6][6]), 0xDB);
  // Column 7 is the first cell inside the frame. Two blanks lead the text: one from the label, one
  // from the question itself.
  EXPECT_EQ(a.rows[8].substr(7, 27), "  Phone Extension For ANNA:");
  // Width: the frame's two cells, the blanks before and after, the question (21), the name and its colon (5),
  // the answer's 6 cells.
  EXPECT_EQ(static_cast<std::uint8_t>(a.rows[6][6 + 35]), 0xDB);
  EXPECT_NE(static_cast<std::uint8_t>(a.rows[6][6 + 36]), 0xDB);
  std::vector<std::uint16_t> after = screen_cells();
  // Only the first 24 rows are compared, as the key line is redrawn on the last one.
  after.resize(24 * 80);
  std::vector<std::uint16_t> rows_above_the_key_line = before;
  rows_above_the_key_line.resize(24 * 80);
  EXPECT_EQ(after, rows_above_the_key_line) << "every cell back; the key line drawn again";
  EXPECT_NE(row_text(24).find("EscExit"), std::string::npos);
  EXPECT_EQ(client->prompt.name, "") << "the options are reset";
  EXPECT_EQ(client->prompt.kind, 0);
}

// Runs every password kind, with 60 for the numbers above the table. The answer uses only q and z,
// letters found in none of these questions nor in the name, so a hit could come only from the
// typed text.
TEST_F(PromptTest, APasswordNeverReachesTheScreenOrTheTranscript) {
  const std::uint32_t transcript = machine().control().transcript_written;
  for (int kind : {1, 2, 3, 4, 5, 16, 19, 20, 24, 25, 34, 51, 60}) {
    client->prompt.name = "ANNA";
    Answer a = ask(kind, "qzq^zq\r");
    EXPECT_EQ(a.result, 1) << kind;
    EXPECT_EQ(a.text, "QZQZQ") << kind;
    ASSERT_EQ(a.rows.size(), 25u) << kind;
    for (const std::string& row : a.rows) {
      EXPECT_EQ(row.find_first_of("qzQZ"), std::string::npos) << kind << ": " << row;
    }
    EXPECT_EQ(client->stacks.topic, 0) << "the password topic is popped";
  }
  // Compared once after all the kinds, so output from any of them would change the count.
  EXPECT_EQ(machine().control().transcript_written, transcript);
}

TEST_F(PromptTest, TheEchoOptionShowsAPasswordForOneCall) {
  client->prompt.echo_password = true;
  Answer a = ask(1, "qz^\r");
  bool shown = false;
  // Looks for lower case: the echo shows the keys as typed, and the answer is raised to upper case
  // only after reading.
  for (const std::string& row : a.rows) shown = shown || row.find("qz") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_FALSE(client->prompt.echo_password);
}

// No key line is on the stack here, so the whole row is filled with solid blocks while the prompt
// waits.
TEST_F(PromptTest, WithoutAKeyLineRow24IsCovered) {
  Answer a = ask(35, "^\r");
  EXPECT_EQ(a.rows[24], std::string(80, '\xDB'));
}

}  // namespace
}  // namespace mrv::dos::ui
