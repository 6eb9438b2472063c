// The note editor as key scripts over a box of a few short rows: the text and the cursor it leaves, the key it
// ends with, and the box on the screen.
#include "dos/ui/prompts/note_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/ui/testing/client_fixture.h"

namespace mrv::dos::ui {
namespace {

// kGreyRight has 0xE0 in its low byte; RUN_NOTE_EDITOR clears that byte, which leaves 0x4D00,
// before the key is handled, so it must act as kRight does.
constexpr std::uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00,
                        kRight = 0x4D00, kHome = 0x4700, kEnd = 0x4F00, kBackspace = 0x0E08, kDel = 0x5300,
                        kIns = 0x5200, kTab = 0x0F09, kShiftTab = 0x0F00, kF8 = 0x4200, kGreyRight = 0x4DE0;

// Key words with a zero high byte. The editor therefore takes even 0xE0 as text here, since it
// reads it as a grey key only with a scan code above it.
std::vector<std::uint16_t> text_keys(const std::string& text) {
  std::vector<std::uint16_t> keys;
  for (char c : text) keys.push_back(static_cast<std::uint8_t>(c));
  return keys;
}

class NoteEditorTest : public testing::ClientTest {
 protected:
  struct Result {
    std::vector<std::string> rows;
    NoteCursor cursor;
    int ended;
  };
  // Rows of `width` in a box at column 10, row 5; the keys, then Esc.
  Result edit(std::vector<std::string> rows, int width, std::vector<std::uint16_t> keys, bool insert = false) {
    client->editor.insert_mode = insert ? 0xFFFF : 0;
    // Each row takes width + 1 bytes, so a full row still has its zero. A smaller buffer would
    // make RUN_NOTE_EDITOR return Esc before it reads a key.
    std::vector<char> buffer(rows.size() * static_cast<std::size_t>(width + 1), 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
      std::copy(rows[r].begin(), rows[r].end(), buffer.begin() + static_cast<std::ptrdiff_t>(r * (width + 1)));
    std::size_t next = 0;
    Result out;
    // Once the script has run out, Esc ends the edit; a scripted key that ends it sooner leaves
    // the rest unread.
    out.ended = RUN_NOTE_EDITOR(*client, buffer, width, static_cast<int>(rows.size()), 10, 5, &out.cursor,
                                [&](Client&) { return next < keys.size() ? keys[next++] : kEsc; });
    // Reads each row up to its first zero. The editor stores rows without trailing blanks, so the
    // expected rows have none either.
    for (std::size_t r = 0; r < rows.size(); ++r) out.rows.emplace_back(buffer.data() + r * (width + 1));
    return out;
  }
};

// The box is 8 columns wide in each case. Typing "one twoo" fills row 1, and the search from its
// end finds the blank at index 3: "twoo" moves down and the cursor stands after it, in column 5 of
// row 2. With "nx" below, a blank is added to part the words, "twoo nx". With "next" below, "twoo
// next" needs 9 places, so the last "o" is refused and the cursor stays in column 8.
TEST_F(NoteEditorTest, KeyScriptsToTextAndCursor) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::uint16_t> keys;
    // Inserting X, Y, Z and W before "abc d" shows the blank being kept. X pushes a blank in front
    // of "efg" below; Y and Z drop only blanks, and row 2 already starts with one; W drops the
    // "d", which lands before that blank and gives "d efg".
    bool insert;
    // For "abc defg" with X inserted in column 8, the "g" is pushed down first, then "defX" wraps
    // in front of it without a blank, which gives "defXg". From "abc def" a blank went down
    // instead, so the wrapped word reads "defX ghi".
    std::vector<std::string> after;
    // Column and row count from 1. Filling the last row would put the cursor on row 3, and it is
    // set back to row 2, column 1. End goes one past the text but no further than column 8.
    int column, row, ended;
  } cases[] = {
      {"typing", {"", ""}, text_keys("abc"), false, {"abc", ""}, 4, 1, kEsc},
      {"overwrite", {"abcd", ""}, {kRight, 'X'}, false, {"aXcd", ""}, 3, 1, kEsc},
      {"insert", {"abcd", ""}, {kRight, 'X'}, true, {"aXbcd", ""}, 3, 1, kEsc},
      {"left_at_the_start_goes_to_the_last_column", {"ab", "cd"}, {kLeft}, false, {"ab", "cd"}, 8, 1, kEsc},
      {"left_from_the_second_row", {"ab", "cd"}, {kDown, kLeft}, false, {"ab", "cd"}, 8, 1, kEsc},
      {"right_past_the_edge", {"ab", ""}, {kEnd, kRight, kRight, kRight, kRight, kRight, kRight, kRight}, false,
       {"ab", ""}, 2, 2, kEsc},
      {"grey_right_as_right", {"ab", ""}, {kGreyRight}, false, {"ab", ""}, 2, 1, kEsc},
      {"backspace_at_column_one_deletes_under_the_cursor", {"abc", ""}, {kBackspace}, false, {"bc", ""}, 1, 1,
       kEsc},
      {"backspace", {"abc", ""}, {kEnd, kBackspace}, false, {"ab", ""}, 3, 1, kEsc},
      {"del", {"abc", ""}, {kRight, kDel}, false, {"ac", ""}, 2, 1, kEsc},
      {"end_of_a_full_row", {"abcdefgh", ""}, {kEnd}, false, {"abcdefgh", ""}, 8, 1, kEsc},
      {"home", {"abc", ""}, {kEnd, kHome}, false, {"abc", ""}, 1, 1, kEsc},
      {"enter_to_the_next_row", {"abc", ""}, {kRight, kEnter}, false, {"abc", ""}, 1, 2, kEsc},
      {"enter_on_the_last_row_leaves", {"abc", ""}, {kDown, kEnter}, false, {"abc", ""}, 1, 2, kLeftLastRow},
      {"down_past_the_last_row_leaves", {"", ""}, {kDown, kDown}, false, {"", ""}, 1, 2, kLeftLastRow},
      {"up_from_the_first_row_leaves", {"", ""}, {kUp}, false, {"", ""}, 1, 1, kLeftFirstRow},
      {"tab_is_page_down", {"", ""}, {kTab}, false, {"", ""}, 1, 1, kNotePgDn},
      {"shift_tab_is_page_up", {"", ""}, {kShiftTab}, false, {"", ""}, 1, 1, kNotePgUp},
      {"f8_goes_back_to_the_caller", {"", ""}, {kF8}, false, {"", ""}, 1, 1, kF8},
      {"ins_toggles_insert", {"abcd", ""}, {kIns, 'X'}, false, {"Xabcd", ""}, 2, 1, kEsc},
      {"a_word_wraps_to_the_next_row", {"", ""}, text_keys("one twoo"), false, {"one", "twoo"}, 5, 2, kEsc},
      {"a_wrapped_word_pushes_the_next_rows_text_on", {"", "nx"}, text_keys("one twoo"), false,
       {"one", "twoo nx"}, 5, 2, kEsc},
      {"a_wrap_that_would_lose_text_off_the_last_row_is_refused", {"", "next"}, text_keys("one twoo"), false,
       {"one two", "next"}, 8, 1, kEsc},
      {"a_long_word_is_not_wrapped", {"", ""}, text_keys("abcdefghij"), false, {"abcdefgh", "ij"}, 3, 2, kEsc},
      {"typing_past_the_last_row_stays_on_it", {"", ""}, text_keys("abcdefghABCDEFGH"), false,
       {"abcdefgh", "ABCDEFGH"}, 1, 2, kEsc},
      {"insert_pushes_the_last_character_into_the_next_row", {"abcdefgh", "xy"}, {'X'}, true,
       {"Xabcdefg", "hxy"}, 2, 1, kEsc},
      {"insert_that_would_lose_text_off_the_last_row_is_refused", {"abcdefgh", "ABCDEFGH"}, {'X'}, true,
       {"abcdefgh", "ABCDEFGH"}, 1, 1, kEsc},
      {"insert_keeps_one_blank_between_a_rows_last_word_and_the_next_rows_first", {"abc d", "efg"},
       text_keys("XYZW"), true, {"XYZWabc", "d efg"}, 5, 1, kEsc},
      {"insert_at_the_last_column_wraps_the_word_whole_with_its_pushed_end", {"abc defg", ""}, {kEnd, 'X'}, true,
       {"abc", "defXg"}, 5, 2, kEsc},
      {"a_word_wrapped_from_the_last_column_keeps_its_blank_before_the_next_row", {"abc def", "ghi"},
       {kEnd, 'X'}, true, {"abc", "defX ghi"}, 5, 2, kEsc},
      {"insert_drops_a_blank_that_the_full_last_row_has_no_room_for", {"abc d", "ABCDEFGH"}, text_keys("XYZ"),
       true, {"XYZabc d", "ABCDEFGH"}, 4, 1, kEsc},
  };
  // The cases share one client, but edit sets the insert mode anew each time, so the case that
  // presses Ins does not affect the next.
  for (const auto& c : cases) {
    const Result r = edit(c.rows, 8, c.keys, c.insert);
    EXPECT_EQ(r.rows, c.after) << c.name;
    EXPECT_EQ(r.cursor.column, c.column) << c.name;
    EXPECT_EQ(r.cursor.row, c.row) << c.name;
    EXPECT_EQ(r.ended, c.ended) << c.name;
  }
}

TEST_F(NoteEditorTest, ARowEndsAtItsZeroAndTheBoxShowsBlanksBeyond) {
  std::vector<char> buffer(2 * 9, 'Z');  // garbage after each row's zero
  // Three characters, so that the literal's own zero is copied as well and ends the row before the
  // garbage.
  std::copy_n("ab", 3, buffer.begin());
  std::copy_n("cd", 3, buffer.begin() + 9);
  buffer[8] = buffer[17] = 0;
  NoteCursor cursor;
  // Esc is the first key, so what is checked below comes from loading, drawing and storing alone.
  EXPECT_EQ(RUN_NOTE_EDITOR(*client, buffer, 8, 2, 10, 5, &cursor, [](Client&) { return kEsc; }), kEsc);
  const vpc::ScreenSnapshot s = vpc::take_snapshot(machine());
  std::string shown;
  // The box draws a blank on either side of its 8 columns, hence the ten cells from column 9 to
  // 18. A "Z" among them would mean that the row was read past its zero.
  for (int c = 9; c < 19; ++c) shown += static_cast<char>(s.at(5, c).ch);
  EXPECT_EQ(shown, " ab       ");
  // Compares all 9 bytes by explicit length, as the garbage after the zero must have been
  // overwritten with zeros too.
  EXPECT_EQ(std::string(buffer.data(), 9), std::string("ab\0\0\0\0\0\0\0", 9));
}

}  // namespace
}  // namespace mrv::dos::ui

namespace mrv::dos::ui {
namespace {

// The list the note editor and the phone-message form's fields both end on.
TEST(NoteEndingKey, TheEndingKeysAsATable) {
  // Besides the keys that come back unchanged, 0x0F00 turns into PgUp and 0x0F09 into PgDn. The
  // last five rows give 0, which tells the editor to handle the key itself.
  const struct {
    std::uint16_t key, ends;
  } cases[] = {{0x011B, 0x011B}, {0x1E01, 0x1E01}, {0x2004, 0x2004}, {0x2106, 0x2106}, {0x3E00, 0x3E00},
               {0x4100, 0x4100}, {0x4200, 0x4200}, {0x4300, 0x4300}, {0x4400, 0x4400}, {0x0F00, kNotePgUp},
               {kNotePgUp, kNotePgUp}, {0x0F09, kNotePgDn}, {kNotePgDn, kNotePgDn}, {0x1C0D, 0},
               {0x4800, 0}, {0x3F00, 0}, {0x1910, 0}, {'a', 0}};
  for (const auto& c : cases) EXPECT_EQ(note_ending_key(c.key), c.ends) << std::hex << c.key;
}

}  // namespace
}  // namespace mrv::dos::ui
