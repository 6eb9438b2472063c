/*
 * Runs EDIT_LINE on scripted keys and checks the text, the final cell, the key that ended the
 * edit, the cells on the way and the drawn row. The edit helper sets the mode, loads a zeroed
 * buffer and feeds the keys, then Enter once the script has run out. A result of kEnter therefore
 * means that no scripted key ended the edit. The helper leaves the other client.editor fields
 * alone, so a test can set them before it calls.
 */
#include "dos/ui/prompts/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/ui/input/client_keys.h"
#include "dos/ui/testing/client_fixture.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kRight = 0x4D00, kLeft = 0x4B00, kBackspace = 0x0E08, kDel = 0x5300, kHome = 0x4700,
                        kEnd = 0x4F00, kTab = 0x0F09, kShiftTab = 0x0F00, kCtrlRight = 0x7400, kCtrlLeft = 0x7300,
                        kEnter = 0x1C0D;

// The cast keeps a character above 0x7F from being sign-extended: 0x80 would become 0xFF80, whose
// top bit ends the edit instead of typing.
std::uint16_t ch(char c) { return static_cast<std::uint8_t>(c); }

class LineEditorTest : public testing::ClientTest {
 protected:
  struct Result {
    std::string text;
    int cell;
    std::uint16_t key;
    std::vector<int> cells;  // the cell before each key
  };
  // The text may not be longer than width, so that the copy leaves the last byte zero.
  Result edit(std::string text, int width, int start, std::vector<std::uint16_t> keys, bool insert = false) {
    client->editor.insert_mode = insert ? 0xFFFF : 0;
    std::vector<char> buffer(static_cast<std::size_t>(width) + 1, 0);
    std::copy(text.begin(), text.end(), buffer.begin());
    Result r;
    std::size_t next = 0;
    // The field is drawn from here, which is why the drawing test looks at row 5 from column 10.
    rt_->screen.column = 10;
    rt_->screen.row = 5;
    // One variable carries the start cell in and the final cell out, as EDIT_LINE takes it by
    // reference.
    r.cell = start;
    r.key = EDIT_LINE(*client, buffer, width, r.cell, [&](int& cursor) -> std::uint16_t {
      r.cells.push_back(cursor);
      // Enter is not in the key table and its low byte 0x0D is below 0x20, so the edit hands it
      // back unchanged and cannot loop forever.
      return next < keys.size() ? keys[next++] : kEnter;
    });
    r.text = buffer.data();
    return r;
  }
};

TEST_F(LineEditorTest, KeySequencesGiveTextCellAndEndingKey) {
  struct Case {
    const char* name;
    std::string text;
    int width, start;
    std::vector<std::uint16_t> keys;
    bool insert;
    std::string expected;
    int cell;
    std::uint16_t key;
  };
  // In "typing after end" the first End goes to cell 3 and the second to 10, the width; the "x"
  // has no cell there, so Right ends the edit with the text unchanged. In "typing the last cell"
  // the "e" is stored in cell 4 of 5 before Right ends it.
  for (const Case& c : {
           Case{"home twice", "   abc", 10, 5, {kHome, kHome}, false, "   abc", 0, kEnter},
           Case{"end twice", "abc", 10, 0, {kEnd, kEnd}, false, "abc", 10, kEnter},
           Case{"typing after end", "abc", 10, 0, {kEnd, kEnd, ch('x')}, false, "abc", 10, kRight},
           Case{"tab stops", "", 20, 0, {kTab, kTab, kTab}, false, "", 0, kEnter},
           Case{"shift-tab", "", 20, 13, {kShiftTab, kShiftTab, kShiftTab}, false, "", 0, kEnter},
           Case{"word jumps right", "one two  three", 20, 0, {kCtrlRight, kCtrlRight, kCtrlRight}, false,
                "one two  three", 14, kEnter},
           Case{"word jumps left", "one two  three", 20, 14, {kCtrlLeft, kCtrlLeft, kCtrlLeft}, false,
                "one two  three", 0, kEnter},
           Case{"left in cell 0", "abc", 10, 0, {kLeft}, false, "abc", 0, kLeft},
           Case{"right in the last cell", "abc", 3, 1, {kRight, kRight}, false, "abc", 2, kRight},
           Case{"overwrite", "xyz", 10, 0, {ch('a'), ch('b')}, false, "abz", 2, kEnter},
           Case{"insert in a narrow field", "abc", 5, 0, {ch('Z')}, true, "Zabc", 1, kEnter},
           Case{"typing the last cell", "abcd", 5, 4, {ch('e')}, false, "abcde", 4, kRight},
           Case{"backspace inserting", "abcdef", 10, 3, {kBackspace}, true, "abdef", 2, kEnter},
           Case{"backspace overwriting", "abcdef", 10, 3, {kBackspace}, false, "ab def", 2, kEnter},
           Case{"backspace in cell 0", "abc", 10, 0, {kBackspace}, false, "abc", 0, kBackspace},
           Case{"del", "abcdef", 10, 1, {kDel}, false, "acdef", 1, kEnter},
           Case{"del after the text", "abc", 10, 3, {kDel}, false, "abc", 3, kDel},
           Case{"a mouse key", "abc", 10, 1, {0xFF01}, false, "abc", 1, 0xFF01},
           Case{"a function key", "abc", 10, 1, {0x4400}, false, "abc", 1, 0x4400},
           Case{"ctrl-g is entered", "", 10, 0, {0x2207}, false, "\x07", 1, kEnter},
           Case{"start at the end", "ab  cd", 10, 99, {}, false, "ab  cd", 6, kEnter},
           Case{"start at the first non-blank", "   cd", 10, -1, {}, false, "   cd", 3, kEnter},
       }) {
    const Result r = edit(c.text, c.width, c.start, c.keys, c.insert);
    EXPECT_EQ(r.text, c.expected) << c.name;
    EXPECT_EQ(r.cell, c.cell) << c.name;
    EXPECT_EQ(r.key, c.key) << c.name;
  }
}

// The reader records a cell before the closing Enter too, so two keys give three entries.
TEST_F(LineEditorTest, TheCellsVisitedOnTheWay) {
  EXPECT_EQ(edit("   abc", 10, 5, {kHome, kHome}).cells, (std::vector<int>{5, 3, 0}));
  EXPECT_EQ(edit("", 20, 0, {kTab, kTab, kTab}).cells, (std::vector<int>{0, 8, 16, 0}));
  EXPECT_EQ(edit("one two  three", 20, 0, {kCtrlRight, kCtrlRight}).cells, (std::vector<int>{0, 4, 9}));
}

TEST_F(LineEditorTest, AFullLineInInsertModeLosesNothing) {
  // With all 74 cells taken, inserting at cell 10 would push the last "a" out of the field.
  const std::string line(74, 'a');
  const Result r = edit(line, 74, 10, {ch('x')}, true);
  EXPECT_EQ(r.key, kLineFull);
  EXPECT_EQ(r.text, line);
  // This read also takes the key out again, so the check after the second edit sees that edit's
  // own key.
  EXPECT_EQ(READ_CLIENT_KEY(*client), ch('x')) << "the key is put back for the next read";
  const Result narrow = edit("abcde", 5, 0, {ch('x')}, true);
  EXPECT_EQ(narrow.key, kLineFull) << "a field narrower than 74 tests its own last cell";
  EXPECT_EQ(narrow.text, "abcde");
  EXPECT_EQ(READ_CLIENT_KEY(*client), ch('x'));
}

TEST_F(LineEditorTest, TheFieldIsDrawnAndMarkedModified) {
  // Cleared first, so that only the typed "d" can account for the flag.
  client->editor.modified = false;
  edit("abc", 6, 3, {ch('d')});
  EXPECT_TRUE(client->editor.modified);
  EXPECT_EQ(row_text(5).substr(10), "abcd");
  // Stays set for both edits below. Without it Tab would move to cell 8 and the edit would end
  // with Enter.
  client->editor.tab_leaves = true;
  EXPECT_EQ(edit("abc", 20, 0, {kTab}).key, kTab);
  EXPECT_EQ(edit("abc", 20, 0, {kShiftTab}).key, kShiftTab);
}

}  // namespace
}  // namespace mrv::dos::ui
