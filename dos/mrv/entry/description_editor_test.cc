// The description editor over key scripts: wrapping, Enter, the joins, Ctrl-L, the field stops of a form,
// templates (the kind's own with its "*", Ctrl-O's named one, Esc, a bad name, a missing file) and a full
// ninth line that keeps every character.
#include "dos/mrv/entry/description_editor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dos/mrv/entry/entry_fixture.h"

namespace mrv::dos::ui {
namespace {

using namespace testing;

// Drives the real editor through key scripts over one client from EntryTest. The helpers work
// straight on the session's edit buffer, so a test can set the lines, run keys and read the lines
// back without saving an entry.
class DescriptionEditorTest : public EntryTest {
 protected:
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    // Empty lines at the end are cut, so an expectation lists the lines only up to the last one
    // with text. An empty line between two others stays in the result.
    for (int n = 0; n < kDescriptionLines; ++n) out.push_back(description_line(client->session.edit, n));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  void set_lines(const std::vector<std::string>& texts) {
    // The clear takes away what an earlier script left on lines beyond the given ones. The texts
    // may number at most kDescriptionLines, as the loop has no bound of its own.
    CLEAR_DESCRIPTION_LINES(client->session.edit);
    for (std::size_t n = 0; n < texts.size(); ++n)
      std::strncpy(description_line(client->session.edit, static_cast<int>(n)), texts[n].c_str(), 75);
  }
  // The editor on a stored entry (no template is read); the key that ended it.
  std::uint16_t edit(const std::vector<std::uint16_t>& keys, EditorCursor* at = nullptr) {
    client->session.edit.current_item = &stored;
    return with_keys(keys, [&] { return EDIT_DESCRIPTION_LINES(*client, at); });
  }
  void write_file(const std::string& dos_name, const std::string& text) {
    std::ofstream(inst.data + "/" + dos_name, std::ios::binary) << text;
  }
  ItemRecord stored{};
};

// One row of the table. The keys must end with the key that leaves the editor, because the test
// compares the editor's result with the last of them.
struct Script {
  const char* name;
  std::vector<std::string> start;
  std::vector<std::uint16_t> keys;
  std::vector<std::string> lines;
  EditorCursor cursor;
  int refusals;
};

TEST_F(DescriptionEditorTest, KeyScriptsGiveTheNineLinesAndTheCursor) {
  // A field stop is the column just after a colon. In "Name:   Room:" the colons stand at 4 and
  // 12, so the stops are 5 and 13, and 13 is also the end of the line. Joining "one " and "two"
  // drops the blank at the end of the upper line, which puts the cursor at 3, while Enter at
  // column 5 keeps the blank that then starts " second".
  const std::vector<Script> scripts = {
      {"typing", {}, keys_of("Hello", {kF10}), {"Hello"}, {0, 5}, 0},
      {"Enter splits a line", {"first second"}, {kRight, kRight, kRight, kRight, kRight, kEnter, kF10},
       {"first", " second"}, {1, 0}, 0},
      {"Enter at the end goes to the next line", {"one", "two"}, {0x4F00, kEnter, kF10}, {"one", "two"}, {1, 0}, 0},
      {"Backspace at a line's start joins it to the line above", {"one ", "two"},
       {kDown, kBackspace, kF10}, {"onetwo"}, {0, 3}, 0},
      {"Del at the end joins the next line", {"one", "two", "three"}, {0x4F00, kDel, kF10}, {"onetwo", "three"},
       {0, 3}, 0},
      {"Ctrl-L takes the line out", {"one", "two", "three"}, {kDown, kCtrlL, kF10}, {"one", "three"}, {1, 0}, 0},
      {"Tab goes to the field stops", {"Name:   Room:"}, {kTab, kTab, kF10}, {"Name:   Room:"}, {0, 13}, 0},
      {"Tab past the last stop sounds", {"Name:   Room:"}, {kTab, kTab, kTab, kF10}, {"Name:   Room:"}, {0, 13}, 1},
      {"Shift-Tab passes the stop it stands on", {"Name:   Room:"}, {kTab, kTab, kShiftTab, kF10},
       {"Name:   Room:"}, {0, 5}, 0},
      {"Shift-Tab before the first stop goes home", {"Name:   Room:"}, {kTab, kShiftTab, kF10}, {"Name:   Room:"},
       {0, 0}, 0},
      {"Up and Down keep the column or cut it", {"a long first line", "short"}, {0x4F00, kDown, kF10},
       {"a long first line", "short"}, {1, 5}, 0},
      {"Left at a line's start goes to the end above", {"one", "two"}, {kDown, kLeft, kF10}, {"one", "two"},
       {0, 3}, 0},
      {"PgDn and PgUp", {"one"}, {kPgDn, kPgUp, kF10}, {"one"}, {0, 0}, 0},
      {"Esc ends the editor", {"one"}, {kEsc}, {"one"}, {0, 0}, 0},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    set_lines(s.start);
    // The tone count runs on from script to script, so each script is measured by the difference.
    const std::uint32_t before = tones();
    EditorCursor at;
    const std::uint16_t key = edit(s.keys, &at);
    EXPECT_EQ(key, s.keys.back());
    EXPECT_EQ(lines(), s.lines);
    EXPECT_EQ(at.line, s.cursor.line);
    EXPECT_EQ(at.column, s.cursor.column);
    // One refusal sounds four tones, so the difference is divided by 4 to give the number of
    // refusals.
    EXPECT_EQ((tones() - before) / 4, static_cast<unsigned>(s.refusals));
  }
}

TEST_F(DescriptionEditorTest, AFullLineWrapsItsLastWordAndTheCursorGoesWithIt) {
  const std::string words = std::string(60, 'a') + " " + std::string(12, 'b');  // 73 characters
  set_lines({words, "next"});
  client->editor.insert_mode = 0xFFFF;
  EditorCursor at;
  // End, then two characters: the first fills the line, the second goes on the next line with its word.
  edit(keys_of("", {0x4F00, 'c', 'd', kF10}), &at);
  // The 'c' is character 74 and still fits. The 'd' would be the 75th, so the whole last word
  // moves down and is set before "next" with a blank between them. The blank in front of the word
  // is gone from the upper line.
  EXPECT_EQ(lines(), (std::vector<std::string>{std::string(60, 'a'), std::string(12, 'b') + "cd next"}));
  EXPECT_EQ(at.line, 1);
  // The moved word has 12 + 2 = 14 characters, and the cursor stands right after its 'd'.
  EXPECT_EQ(at.column, 14);
}

TEST_F(DescriptionEditorTest, AFullNinthLineKeepsEveryCharacter) {
  // Each line has 36 + 1 + 37 = 74 characters, which is as many as a line takes, so no line has
  // room for a word pushed down from above.
  std::vector<std::string> full(9, std::string(36, 'w') + " " + std::string(37, 'v'));
  set_lines(full);
  const std::uint32_t before = tones();
  // Typing at the end of the last line and Enter in the middle of the first: both would push text past line 8.
  edit(keys_of("", {kPgDn, 0x4F00, 'z', kPgUp, kRight, kEnter, kF10}));
  EXPECT_EQ(lines(), full);
  // The 'z' and the Enter are refused once each, eight tones in all. The keys that only move the
  // cursor make no sound.
  EXPECT_EQ((tones() - before) / 4, 2u);
}

TEST_F(DescriptionEditorTest, TemplatesFillTheLinesOfANewEntry) {
  // The leading "*" is a mark and not text: it must be missing from the lines and show up as
  // kItem2StarForm instead.
  write_file("A.OVL", "*Name:   Room:\r\nAgenda:\r\n");
  write_file("SALES.OVL", "Customer:\r\n");
  // Without a current item the entry counts as new, and that makes the editor read the template by
  // itself.
  client->session.edit.current_item = nullptr;
  EditorCursor at;
  with_keys({kF10}, [&] { return EDIT_DESCRIPTION_LINES(*client, &at); });
  EXPECT_EQ(lines(), (std::vector<std::string>{"Name:   Room:", "Agenda:"}));
  EXPECT_TRUE(record().flags2 & kItem2StarForm);
  EXPECT_TRUE(record().flags2 & kItem2FormUsed);
  EXPECT_EQ(at.column, 5) << "the cursor at the first field stop";

  struct Named {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::vector<std::string> lines;
    int refusals;
  };
  // A name typed as "sales" must reach SALES.OVL. The three failing cases leave the old text whole
  // and sound once, and Esc at the question counts as such a refusal too.
  const Named named[] = {
      {"a named template replaces the text", keys_of("", {kCtrlO, 's', 'a', 'l', 'e', 's', kEnter, kF10}),
       {"Customer:"}, 0},
      {"Esc at the question", {kCtrlO, kEsc, kF10}, {"Name:   Room:", "Agenda:"}, 1},
      {"a name that is no plain name", keys_of("", {kCtrlO, '.', '.', kEnter, kF10}), {"Name:   Room:", "Agenda:"},
       1},
      {"a missing file", keys_of("", {kCtrlO, 'n', 'o', 'n', 'e', kEnter, kF10}), {"Name:   Room:", "Agenda:"}, 1},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(n.name);
    // The lines are set again for each case, since the first one replaces them.
    set_lines({"Name:   Room:", "Agenda:"});
    const std::uint32_t before = tones();
    edit(n.keys);
    EXPECT_EQ(lines(), n.lines);
    EXPECT_EQ((tones() - before) / 4, static_cast<unsigned>(n.refusals));
  }
}

TEST_F(DescriptionEditorTest, ATemplateIsReadWithinItsBufferAndOnlyPlainNamesAreTaken) {
  std::string big;
  // Each line is 20 characters with CR and LF, so the file has 40 * 22 = 880 bytes. Reading it
  // succeeds, but only nine lines are filled.
  for (int i = 0; i < 40; ++i) big += "line of twenty chars\r\n";
  write_file("BIG.OVL", big);
  ASSERT_TRUE(READ_DESCRIPTION_TEMPLATE(*client, *typed_template_path(*client, "BIG")));
  EXPECT_EQ(lines().size(), 9u);
  // Refused are dots, a backslash, a colon, an empty name and one of nine characters.
  for (const char* bad : {"..", "a\\b", "NINECHARS", "", "a.b", "C:X"})
    EXPECT_FALSE(typed_template_path(*client, bad)) << bad;
  EXPECT_TRUE(typed_template_path(*client, "MY_F-$1"));
}

TEST_F(DescriptionEditorTest, SmallParts) {
  CLEAR_DESCRIPTION_LINES(client->session.edit);
  EXPECT_TRUE(DESCRIPTION_IS_EMPTY(client->session.edit));
  set_lines({"one", "two", "three"});
  EXPECT_FALSE(DESCRIPTION_IS_EMPTY(client->session.edit));
  // The lines below the removed one move up, so "two" becomes the first line.
  REMOVE_LINE_POINTER(client->session.edit, 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"two", "three"}));
  EXPECT_EQ(FORMAT_NUMERIC_DATE(*client, date(5, 3, 2027)), "03/05/27");
  // With this option set the day comes before the month: 5 March 2027 turns from "03/05/27" into
  // "05.03.27".
  client->run.date_options = 0x0008;
  client->run.date_separator = '.';
  EXPECT_EQ(FORMAT_NUMERIC_DATE(*client, date(5, 3, 2027)), "05.03.27");
  // For an e-note the junction character 194 stands at columns 3 and 48 of row 14, but not at
  // column 20.
  client->session.client.item_kind = kENotes;
  DRAW_FORM_JUNCTIONS(*client, false);
  EXPECT_EQ(char_at(3, 14), 194);
  EXPECT_NE(char_at(20, 14), 194);
  EXPECT_EQ(char_at(48, 14), 194);
  // The editor draws its box again on every key: the junctions stay.
  with_keys(keys_of("ab", {kF10}), [&] { return EDIT_DESCRIPTION_LINES(*client, nullptr); });
  EXPECT_EQ(char_at(3, 14), 194);
  EXPECT_EQ(char_at(48, 14), 194);
  EXPECT_NE(char_at(20, 14), 194);
}

}  // namespace
}  // namespace mrv::dos::ui
