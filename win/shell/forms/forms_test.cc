// Entry forms: fields of a line, the template byte for byte, the dialog's size by its lines, a filled field
// written back, and loading a form file with and without its "*".
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/services/dos_drive.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/win16.h"
#include "win/shell/forms/file_dialog.h"
#include "win/shell/forms/form_dialog.h"
#include "win/shell/forms/form_template.h"
#include "win/shell/forms/form_text.h"
#include "win/shell/shell_test_fixture.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

struct Field {
  std::string label;
  std::string value;
  std::size_t area;
  friend bool operator==(const Field&, const Field&) = default;
};

// Runs a line through SPLIT_FORM_FIELD until no rest comes back. The rest starts out engaged even
// for an empty line, so that gives one empty field; a rest that does come back is shorter by at
// least its label's colon, so the loop ends.
std::vector<Field> fields_of(const std::string& line) {
  std::vector<Field> fields;
  std::optional<std::string> rest = line;
  while (rest) {
    Field f;
    rest = SPLIT_FORM_FIELD(*rest, f.label, f.value, &f.area);
    fields.push_back(f);
  }
  return fields;
}

TEST(FormText, FieldsOfALine) {
  // Behind "Name:" ten blanks run up to "Phone", so the area is 10; the next one ends with the
  // line after 6.
  EXPECT_EQ(fields_of("Name:          Phone:      "), (std::vector<Field>{{"Name", "", 10}, {"Phone", "", 6}}));
  EXPECT_EQ(fields_of("Room: 12"), (std::vector<Field>{{"Room", "", 1}, {"", "12", 2}}));
  EXPECT_EQ(fields_of("Name: Ann       Phone: 555   "), (std::vector<Field>{{"Name", "Ann", 11}, {"Phone", "555", 7}}));
  EXPECT_EQ(fields_of("Just a note"), (std::vector<Field>{{"", "Just a note", 11}}));
  EXPECT_EQ(fields_of(""), (std::vector<Field>{{"", "", 0}}));
  // Two characters past the 50 of a label piece: just "bc" is left, while exactly 50 below stay
  // one label.
  const std::string long_label = std::string(50, 'a') + "bc:  ";
  EXPECT_EQ(fields_of(long_label), (std::vector<Field>{{"bc", "", 2}}));
  const std::string fifty = std::string(50, 'a') + ":  ";
  EXPECT_EQ(fields_of(fifty), (std::vector<Field>{{std::string(50, 'a'), "", 2}}));
}

TEST(FormText, LinesBlanksAndCharacters) {
  FormState form;
  const std::string text = "one\r\ntwo\rthree";
  std::string line;
  // The result counts from the line's start to the text's end: 14 for the whole text, 9 behind
  // "one" and its CR LF, 5 behind "two" and its lone CR.
  EXPECT_EQ(READ_FORM_LINE(form, text, line, true), 14);
  EXPECT_EQ(line, "one");
  EXPECT_EQ(READ_FORM_LINE(form, text, line, false), 9);
  EXPECT_EQ(line, "two");
  EXPECT_EQ(READ_FORM_LINE(form, text, line, false), 5);
  EXPECT_EQ(line, "three");
  EXPECT_LE(READ_FORM_LINE(form, text, line, false), 0);
  EXPECT_EQ(READ_FORM_LINE(form, std::string(100, 'x'), line, true), 100);
  EXPECT_EQ(line.size(), 81u);
  EXPECT_EQ(BLANK_AHEAD("ab c:", ' ', ':', kStopAtEnd), 1);
  EXPECT_EQ(BLANK_AHEAD("abc: ", ' ', ':', kStopAtEnd), 0);
  EXPECT_EQ(BLANK_AHEAD("ab\r c", ' ', ':', kStopAtCr), 0);
  EXPECT_EQ(FIND_CHAR("a*b*", '*'), 1u);
  EXPECT_EQ(FIND_LAST_CHAR("a*b*", '*'), 3u);
  EXPECT_EQ(FIND_LAST_CHAR("*ab", '*'), std::string_view::npos);
}

TEST(FormTemplate, BlocksByteForByte) {
  HeadlessDesktop desk;
  HGLOBAL t = NEW_DIALOG_TEMPLATE(0x90800080, 3, 81, 314, 140, "", "BorDlg", "Form", 0, "");
  ASSERT_TRUE(t);
  ASSERT_TRUE(ADD_DIALOG_ITEM(t, 1, 2, 16, 8, 100, 0x10000000, "STATIC", "Name"));
  // Just the height is given: 140 becomes 91, and x, y and width keep 3, 81 and 314 (0x3A, 1 in
  // the bytes below).
  SET_TEMPLATE_RECT(t, std::nullopt, std::nullopt, std::nullopt, 91);
  DROP_TEMPLATE_SIZE(t);
  const std::vector<BYTE> expected = {
      0x80, 0x00, 0x80, 0x90, 1,   3,   0,   81,  0,   0x3A, 1,   91,  0,  // style, count, x, y, cx, cy
      0,    'B',  'o',  'r',  'D', 'l', 'g', 0,   'F', 'o',  'r', 'm', 0,  // no menu, class, caption
      1,    0,    2,    0,    16,  0,   8,   0,   100, 0,                  // x, y, cx, cy, id
      0x00, 0x00, 0x00, 0x50, 'S', 'T', 'A', 'T', 'I', 'C',  0,   'N', 'a', 'm', 'e', 0, 0};
  // Asserted before the copy below, which reads expected.size() bytes: a shorter block would be
  // read past its end.
  ASSERT_EQ(GlobalSize(t), expected.size());
  const auto* p = static_cast<const BYTE*>(GlobalLock(t));
  EXPECT_EQ(std::vector<BYTE>(p, p + expected.size()), expected);
  // Decoded while the block is still locked, since p holds only until GlobalUnlock.
  const DialogTemplate decoded = decode_dialog(p, expected.size());
  GlobalUnlock(t);
  EXPECT_EQ(decoded.items.size(), 1u);
  EXPECT_EQ(decoded.items[0].class_name, "STATIC");
  GlobalFree(t);
}

using FormDialogTest = ShellTest;

// Locks the block just for the decoding and does not free it; the caller still owns the handle and
// calls GlobalFree.
DialogTemplate decoded(HGLOBAL t) {
  const auto* p = static_cast<const BYTE*>(GlobalLock(t));
  DialogTemplate d = decode_dialog(p, GlobalSize(t));
  GlobalUnlock(t);
  return d;
}

TEST_F(FormDialogTest, TemplateOfTheNamePhoneLine) {
  HGLOBAL t = BUILD_FORM_TEMPLATE(shell_, "Form", "Name:          Phone:      ", true);
  ASSERT_TRUE(t);
  const DialogTemplate d = decoded(t);
  GlobalFree(t);
  EXPECT_EQ(d.style, 0x90800080u);
  EXPECT_EQ(d.class_name, "BorDlg");
  EXPECT_EQ(d.cy, 91);
  ASSERT_EQ(d.items.size(), 5u);
  EXPECT_EQ(shell_.forms.widths[0], 9);
  EXPECT_EQ(shell_.forms.widths[1], 6);
  // Widths count 4 units a character with 1 unit between controls: the label 4 * 4 = 16 from 1,
  // its edit at 1 + 16 + 1 = 18 with 9 * 4 = 36, the next label at 18 + 36 + 1 = 55. Each field
  // takes ids from its own hundred, the edit one above its label.
  const struct {
    int x, y, cx, cy, id;
    DWORD style;
    const char* cls;
  } items[] = {{1, 2, 16, 8, 100, 0x50000000, "STATIC"},
               {18, 1, 36, 12, 101, 0x50830000, "EDIT"},
               {55, 2, 20, 8, 200, 0x50000000, "STATIC"},
               {76, 1, 24, 12, 201, 0x50830000, "EDIT"},
               {139, 72, 36, 12, 1, 0x50030001, "BUTTON"}};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const DialogItemTemplate& it = d.items[i];
    EXPECT_EQ((std::vector<int>{it.x, it.y, it.cx, it.cy, it.id}),
              (std::vector<int>{items[i].x, items[i].y, items[i].cx, items[i].cy, items[i].id}));
    EXPECT_EQ(it.style, items[i].style);
    EXPECT_EQ(it.class_name, items[i].cls);
  }
  EXPECT_EQ(d.items[4].text.name, "&OK");
}

TEST_F(FormDialogTest, HeightByLines) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "Line" + std::to_string(i) + ":    \r\n";
  // Three lines keep the 91 of the one-line form above, ten need 156: the height grows with the
  // lines past a least size, and the button moves down with it.
  for (auto [text, height, button] : {std::tuple{std::string("a: \rb: \rc: "), 91, 72}, std::tuple{ten, 156, 132}}) {
    HGLOBAL t = BUILD_FORM_TEMPLATE(shell_, "Form", text, false);
    ASSERT_TRUE(t);
    const DialogTemplate d = decoded(t);
    GlobalFree(t);
    EXPECT_EQ(d.cy, height);
    EXPECT_EQ(d.items.back().y, button);
  }
  EXPECT_FALSE(BUILD_FORM_TEMPLATE(shell_, "Form", "", true));
  std::string many;
  for (int i = 0; i < 30; ++i) many += "F:  \r";
  HGLOBAL t = BUILD_FORM_TEMPLATE(shell_, "Form", many, true);
  ASSERT_TRUE(t);
  // Of 30 fields 20 are taken, each a label and an edit, and the OK button makes 41 items.
  EXPECT_EQ(decoded(t).items.size(), 2u * 20 + 1);
  GlobalFree(t);
}

// The dialog starts in the first edit, so "Ann" fills Name. Its area stays 10 long, 3 letters and
// 7 blanks, which keeps Phone in its place, and the label's 0x81 goes back unchanged though it was
// shown as 0xFC.
TEST_F(FormDialogTest, FilledFieldWrittenBack) {
  std::string text = "Name:          Phone:      \r\nM\x81nchen: ";
  desk_.start([&] { return RUN_FORM_DIALOG(shell_, shell_.main_window, "Form", text); });
  HWND dlg = dialog("Form");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(desk_.text(GetDlgItem(dlg, 300)), "M\xFCnchen");  // shown in the Windows set
  desk_.type("Ann");
  desk_.key(VK_RETURN);
  EXPECT_EQ(desk_.exit_code(), 1);
  EXPECT_EQ(text, "Name:Ann       Phone:      \r\nM\x81nchen: ");
}

// The line splits into Room with an area of 1 and the unlabelled "12", and comes back with two
// blanks between them although Escape gives 0.
TEST_F(FormDialogTest, EscapeKeepsWhatWasTypedUnchangedGivesZero) {
  std::string text = "Room: 12";
  desk_.start([&] { return RUN_FORM_DIALOG(shell_, shell_.main_window, "Form", text); });
  ASSERT_TRUE(dialog("Form"));
  desk_.key(VK_ESCAPE);
  EXPECT_EQ(desk_.exit_code(), 0);
  EXPECT_EQ(text, "Room:  12");
}

// flags2 is set to 0 between the loads, so each check sees the bits of its own load. The leading
// star is taken off the text and marked, 1000 characters are cut to 684, and a file that does not
// exist leaves the flags at 0.
TEST_F(FormDialogTest, LoadingFormFiles) {
  testing::TempDir dir;
  std::ofstream(dir.path() + "/A.OVL") << "*Name:    \r\n";
  std::string big(1000, 'x');
  std::ofstream(dir.path() + "/BIG.OVL") << big;
  EXPECT_EQ(LOAD_FORM_FILE(shell_, dir.path() + "\\A.OVL"), "Name:    \r\n");
  EXPECT_EQ(session_.edit.item.record.flags2, kFormMark | kFormStarMark);
  session_.edit.item.record.flags2 = 0;
  EXPECT_EQ(LOAD_FORM_FILE(shell_, dir.path() + "\\BIG.OVL").size(), 684u);
  EXPECT_EQ(session_.edit.item.record.flags2, kFormMark);
  session_.edit.item.record.flags2 = 0;
  EXPECT_EQ(LOAD_FORM_FILE(shell_, dir.path() + "\\NONE.OVL"), "");
  EXPECT_EQ(session_.edit.item.record.flags2, 0);
  EXPECT_TRUE(shell_.forms.edit_description.empty());
}


// Drive C is a directory with FORMS\SALES.OVL, FORMS\A.OVL and the folder FORMS\OLD.
class FileDialogTest : public ShellTest {
 protected:
  FileDialogTest() {
    std::filesystem::create_directories(drive.path() + "/FORMS/OLD");
    std::ofstream(drive.path() + "/FORMS/SALES.OVL") << "Client:     \r\n";
    std::ofstream(drive.path() + "/FORMS/A.OVL") << "Topic:   \r\n";
    set_dos_drive(drive.path());
  }
  HWND open_dialog() {
    desk_.start([this] { return RUN_FILE_OPEN_DLG(shell_, buffer, 0x4010); });
    return dialog("Open Form");
  }
  void type_and_open(HWND dlg, const char* name) {
    SetDlgItemText(dlg, 100, name);
    PostMessage(dlg, WM_COMMAND, IDOK, 0);
    desk_.settle();
  }
  testing::TempDir drive;
  std::string buffer = "C:\\FORMS\\*.OVL";
};

TEST_F(FileDialogTest, ListsThePatternAndOpensSalesWithItsExtension) {
  HWND dlg = open_dialog();
  ASSERT_TRUE(dlg);
  EXPECT_EQ(item_text(dlg, 100), "*.OVL");
  EXPECT_EQ(item_text(dlg, 110), "C:\\FORMS");
  EXPECT_EQ(SendDlgItemMessage(dlg, 120, LB_GETCOUNT, 0, 0), 5);  // A.OVL, SALES.OVL, [OLD], [..], [-c-]
  // Typed without an extension: the buffer comes back with .OVL added, as a path that
  // LOAD_FORM_FILE opens.
  type_and_open(dlg, "sales");
  EXPECT_EQ(desk_.exit_code(), 1);
  EXPECT_EQ(buffer, win::dosfs_directory({"FORMS"}) + "\\SALES.OVL");
  EXPECT_EQ(LOAD_FORM_FILE(shell_, buffer), "Client:     \r\n");
}

TEST_F(FileDialogTest, ADirectoryIsListedAndAnUnknownNameBeeps) {
  HWND dlg = open_dialog();
  ASSERT_TRUE(dlg);
  type_and_open(dlg, "OLD");
  EXPECT_TRUE(desk_.running());
  EXPECT_EQ(item_text(dlg, 110), "C:\\FORMS\\OLD");
  EXPECT_EQ(item_text(dlg, 100), "*.OVL");
  desk_.clear_journal();
  // Relative to the directory now listed, C:\FORMS\OLD, so this names C:\FORMS\NOSUCH.
  type_and_open(dlg, "..\\NOSUCH");
  EXPECT_TRUE(desk_.running());
  ASSERT_EQ(desk_.journal().size(), 1u);
  EXPECT_EQ(desk_.journal()[0].describe(), "beep 0");
  SetDlgItemText(dlg, 100, "");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
  PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  desk_.settle();
  EXPECT_EQ(desk_.exit_code(), 0);
}

// Clear returns 1 like a chosen file but with an empty buffer; the 1 is what tells it from Cancel,
// which gives 0.
TEST_F(FileDialogTest, ClearChoosesNoForm) {
  HWND dlg = open_dialog();
  ASSERT_TRUE(dlg);
  PostMessage(dlg, WM_COMMAND, kClearForm, 0);
  desk_.settle();
  EXPECT_EQ(desk_.exit_code(), 1);
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace mrv::shell
