/*
 * Drives combo boxes in a dialog with simulated mouse and keys, and checks the text, the selection
 * and the notifications the parent hears. The fixture keeps the modal dialog Fields running on a
 * headless desktop while a test acts on it; fields_proc fills the controls 130, 131 and 132 and
 * appends their notifications to the shared notes, which the tests clear before a step they check.
 * The last test builds its own desktop and writes pictures of the dialog out as PNG files.
 */
#include "platform/win/controls/combo_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/testing/test_resources.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

using Notes = std::vector<std::pair<int, int>>;  // control id, notification
// Appended to by fields_proc and emptied by the fixture's constructor, since a global outlives one
// test. Opening the dialog can leave entries, so a test clears it again before the step it
// compares.
Notes notes;

// The item types of an appointment with their kind words.
struct Kind {
  const char* text;
  DWORD word;
};
// The order matters: a list that keeps it has Vacation at index 2 and Special at 3, while a sorted
// one begins with Holiday, Multi-day. Vacation's word is 16, not 2, so item data cannot be
// mistaken for a position.
constexpr Kind kKinds[] = {{"Normal", 0}, {"Holiday", 1}, {"Vacation", 16}, {"Special", 4}, {"Multi-day", 8}};

BOOL fields_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      for (int id : {130, 131, 132})
        for (const Kind& k : kKinds) {
          // The returned index is kept for the item data, because a sorting list may put the
          // string elsewhere than at the end.
          LRESULT at = SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, ParamRef(k.text));
          SendDlgItemMessage(dlg, id, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(k.word));
        }
      SendDlgItemMessage(dlg, 130, CB_SETCURSEL, 0, 0);
      SetFocus(GetDlgItem(dlg, 130));
      // FALSE says that the focus has been set here; TRUE would let the dialog manager set it to a
      // control of its own choice.
      return FALSE;
    case WM_COMMAND:
      // The control's id is in wParam and the notification in the high word of lParam. The bound
      // keeps IDOK, IDCANCEL and the controls numbered below 130 out of the notes.
      if (wParam >= 130) notes.push_back({wParam, HIWORD(static_cast<DWORD>(lParam))});
      if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dlg, wParam);
      return TRUE;
  }
  return FALSE;
}

SystemOptions nominal() {
  SystemOptions o;
  o.nominal_fonts = true;
  return o;
}

LRESULT owner_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ComboBoxTest : public ::testing::Test {
 protected:
  // DialogBox returns only once the dialog has ended, so it is started through the desktop and
  // stays open while the test body runs. The owner has to exist first, as it is passed along.
  ComboBoxTest() {
    notes.clear();
    WNDCLASS wc;
    wc.lpfnWndProc = owner_proc;
    wc.lpszClassName = "Owner";
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    owner_ = CreateWindow("Owner", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, HWND{}, HMENU{}, app_, 0);
    desk_.settle();
    desk_.start([this] { return DialogBox(app_, "Fields", owner_, fields_proc); });
    dlg_ = FindWindow(nullptr, "Fields");
  }
  // A dialog the test left open is sent IDCANCEL, on which fields_proc ends it, before the members
  // are destroyed.
  ~ComboBoxTest() override {
    if (desk_.running()) desk_.post(dlg_, WM_COMMAND, IDCANCEL, 0);
    desk_.settle();
  }
  HWND item(int id) { return GetDlgItem(dlg_, id); }
  LRESULT send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(item(id), message, wParam, lParam);
  }
  // Looks among the desktop's children, because an open drop-down is a pop-up outside the dialog.
  // The list of a simple combo box is a child of its box and is not found here. Null when none is
  // visible.
  HWND dropped_list() {
    for (HWND h : snapshot_children(GetDesktopWindow()))
      if (IsWindowVisible(h) && class_name_of(*find_window(h)) == "ComboLBox") return h;
    return {};
  }

  // Declared before app_ because members are initialised in this order: the desktop is there when
  // add_program_module runs.
  HeadlessDesktop desk_{nominal()};
  HINSTANCE app_ = add_program_module("TESTAPP", {&test_resources()});
  HWND owner_;
  HWND dlg_;
};

TEST_F(ComboBoxTest, ADropDownListOpensOverTheDialogAndIsChosenByMouse) {
  ASSERT_TRUE(dlg_);
  HWND combo = item(130);
  RECT box;
  GetWindowRect(combo, &box);
  EXPECT_LT(box.bottom - box.top, 30);  // the field's height; the rest is the drop-down's reach
  notes.clear();
  desk_.click(combo, {10, 5});
  HWND list = dropped_list();
  ASSERT_TRUE(list);
  EXPECT_TRUE(send(130, CB_GETDROPPEDSTATE));
  RECT drop;
  GetWindowRect(list, &drop);
  EXPECT_EQ(drop.top, box.bottom);
  EXPECT_EQ(drop.left, box.left);
  EXPECT_EQ(WindowFromPoint({drop.left + 5, drop.top + 5}), list);  // above the dialog
  // y = 2 * 16 + 3 = 35 lies three pixels into row 2, counted from 0, which is Vacation.
  desk_.click(list, {5, 2 * 16 + 3});
  EXPECT_FALSE(send(130, CB_GETDROPPEDSTATE));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(notes, (Notes{{130, CBN_DROPDOWN}, {130, CBN_SELCHANGE}, {130, CBN_SELENDOK}, {130, CBN_CLOSEUP}}));
  EXPECT_EQ(send(130, CB_GETCURSEL), 2);
  EXPECT_EQ(send(130, CB_GETITEMDATA, 2), 16);
  EXPECT_EQ(desk_.text(combo), "Vacation");
  notes.clear();
  desk_.click(combo, {10, 5});
  desk_.click(dlg_, {5, 5});  // a click elsewhere closes it without a choice
  EXPECT_EQ(notes, (Notes{{130, CBN_DROPDOWN}, {130, CBN_SELENDCANCEL}, {130, CBN_CLOSEUP}}));
  EXPECT_TRUE(desk_.running());
  notes.clear();
  desk_.press(combo, {10, 5});  // pressed, dragged down to an item and let go there
  // y = 51 is in row 3, Special. The handle found at the first opening is used again, so the test
  // relies on the list window being hidden and shown, not made anew.
  desk_.move_mouse(list, {5, 3 * 16 + 3});
  desk_.release(list, {5, 3 * 16 + 3});
  EXPECT_EQ(notes, (Notes{{130, CBN_DROPDOWN}, {130, CBN_SELCHANGE}, {130, CBN_SELENDOK}, {130, CBN_CLOSEUP}}));
  EXPECT_EQ(desk_.text(combo), "Special");
  desk_.press(combo, {10, 5});  // let go on the box itself: the list stays open for a click
  desk_.release(combo, {10, 5});
  EXPECT_TRUE(send(130, CB_GETDROPPEDSTATE));
}

TEST_F(ComboBoxTest, TheKeyboardOpensMovesChoosesAndCancels) {
  ASSERT_EQ(GetFocus(), item(130));
  desk_.key(VK_DOWN);  // closed: the selection moves at once
  EXPECT_EQ(send(130, CB_GETCURSEL), 1);
  desk_.type("s");
  EXPECT_EQ(send(130, CB_GETCURSEL), 3);
  notes.clear();
  desk_.key(VK_F4);
  EXPECT_TRUE(send(130, CB_GETDROPPEDSTATE));
  desk_.key(VK_DOWN);
  desk_.key(VK_RETURN);  // chooses; the dialog's default button is not pressed
  EXPECT_TRUE(desk_.running());
  EXPECT_EQ(send(130, CB_GETCURSEL), 4);
  EXPECT_EQ(notes, (Notes{{130, CBN_DROPDOWN}, {130, CBN_SELCHANGE}, {130, CBN_SELENDOK}, {130, CBN_CLOSEUP}}));
  notes.clear();
  desk_.key(VK_DOWN, {VK_MENU});
  desk_.key(VK_HOME);
  desk_.key(VK_ESCAPE);  // puts the selection back; the dialog stays
  EXPECT_TRUE(desk_.running());
  EXPECT_FALSE(send(130, CB_GETDROPPEDSTATE));
  EXPECT_EQ(send(130, CB_GETCURSEL), 4);
  // Home moves the selection from 4 to 0 and gives the first CBN_SELCHANGE; Esc puts 4 back and
  // gives the second, ahead of the cancel and the close.
  EXPECT_EQ(notes, (Notes{{130, CBN_DROPDOWN},
                          {130, CBN_SELCHANGE},
                          {130, CBN_SELCHANGE},
                          {130, CBN_SELENDCANCEL},
                          {130, CBN_CLOSEUP}}));
  desk_.key(VK_ESCAPE);  // closed, Esc is the dialog's again
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(desk_.exit_code(), IDCANCEL);
}

TEST_F(ComboBoxTest, AFieldWithAListSelectsWhatIsTyped) {
  HWND combo = item(131);
  SetFocus(combo);
  desk_.settle();
  HWND field = GetFocus();
  EXPECT_TRUE(IsChild(combo, field));
  notes.clear();
  desk_.type("ho");
  EXPECT_EQ(desk_.text(combo), "ho");
  EXPECT_EQ(send(131, CB_GETCURSEL), 0);  // sorted: Holiday first
  // Two letters give two pairs, update before change. The selection follows the typed text without
  // a CBN_SELCHANGE.
  EXPECT_EQ(notes, (Notes{{131, CBN_EDITUPDATE}, {131, CBN_EDITCHANGE}, {131, CBN_EDITUPDATE}, {131, CBN_EDITCHANGE}}));
  desk_.key(VK_DOWN);
  EXPECT_EQ(desk_.text(combo), "Multi-day");
  desk_.key(VK_F4);
  EXPECT_TRUE(send(131, CB_GETDROPPEDSTATE));
  HWND list = dropped_list();
  ASSERT_TRUE(list);
  notes.clear();
  desk_.click(list, {5, 3});
  EXPECT_EQ(desk_.text(combo), "Holiday");
  desk_.key(VK_TAB);  // the field's combo box is the dialog's control for Tab
  EXPECT_TRUE(IsChild(item(132), GetFocus()));
  // The notes still hold those of the click on the list, so just the last two are compared; the
  // size check keeps the index from going below zero.
  ASSERT_GE(notes.size(), 2u);
  EXPECT_EQ(notes[notes.size() - 2], (std::pair<int, int>{131, CBN_KILLFOCUS}));
  EXPECT_EQ(notes.back(), (std::pair<int, int>{132, CBN_SETFOCUS}));
}

TEST_F(ComboBoxTest, ASimpleComboBoxShowsItsListForGood) {
  HWND combo = item(132);
  RECT r;
  GetWindowRect(combo, &r);
  EXPECT_GT(r.bottom - r.top, 60);
  HWND list{};
  for (HWND h : snapshot_children(combo))
    if (class_name_of(*find_window(h)) == "ComboLBox") list = h;
  SetFocus(combo);
  desk_.settle();
  notes.clear();
  // y = 19 is row 1. That is Holiday only if the list keeps the order of kKinds; sorted, it would
  // be Multi-day.
  desk_.double_click(list, {5, 16 + 3});
  EXPECT_EQ(desk_.text(combo), "Holiday");
  EXPECT_EQ(notes, (Notes{{132, CBN_SELCHANGE}, {132, CBN_DBLCLK}}));
  EXPECT_EQ(send(132, CB_SHOWDROPDOWN, TRUE), TRUE);
  EXPECT_FALSE(send(132, CB_GETDROPPEDSTATE));
}

}  // namespace
}  // namespace mrv::win

namespace mrv::win {
namespace {

BOOL picture_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && wParam == IDCANCEL) EndDialog(dlg, IDCANCEL);
  if (message != WM_INITDIALOG) return FALSE;
  for (const Kind& k : kKinds) SendDlgItemMessage(dlg, 130, CB_ADDSTRING, 0, ParamRef(k.text));
  SendDlgItemMessage(dlg, 130, CB_SETCURSEL, 2, 0);
  for (const char* s : {"Resources", "People", "Rooms", "Projector", "Car pool", "Guests", "Catering", "Archive"})
    SendDlgItemMessage(dlg, 120, LB_ADDSTRING, 0, ParamRef(s));
  SendDlgItemMessage(dlg, 120, LB_SETCURSEL, 2, 0);
  SetDlgItemText(dlg, 110, "Planning");
  SetDlgItemText(dlg, 111, "Quarterly planning with the regional team; agenda and minutes to follow by mail.");
  SetDlgItemText(dlg, 140, "C:\\FORMS");
  return TRUE;
}

// The dialog as a person sees it, in the installed fonts, written out to look at: a field of several lines,
// a list and a drop-down open over the dialog.
TEST(FieldsPicture, ADialogWithItsDropDownOpen) {
  HeadlessDesktop desk;
  HINSTANCE app = add_program_module("TESTAPP", {&test_resources()});
  desk.start([app] { return DialogBox(app, "Fields", HWND{}, picture_proc); });
  HWND dlg = FindWindow(nullptr, "Fields");
  ASSERT_TRUE(dlg);
  desk.click(GetDlgItem(dlg, 111), {30, 20});
  SendDlgItemMessage(dlg, 111, EM_SETSEL, 0, MAKELONG(20, 45));  // over a soft break
  write_png(desk.picture(dlg), MRV_WIN_TEST_OUTPUT_DIR "/win_fields_selection.png");
  desk.click(GetDlgItem(dlg, 130), {10, 5});
  ASSERT_TRUE(SendDlgItemMessage(dlg, 130, CB_GETDROPPEDSTATE, 0, 0));
  Surface screen = desk.screen();
  write_png(screen, MRV_WIN_TEST_OUTPUT_DIR "/win_fields.png");
  HWND list = {};
  for (HWND h : snapshot_children(GetDesktopWindow()))
    if (IsWindowVisible(h) && class_name_of(*find_window(h)) == "ComboLBox") list = h;
  ASSERT_TRUE(list);
  RECT item;
  SendMessage(list, LB_GETITEMRECT, 2, ParamRef(&item));
  // Sampled near the right edge and the top of the row, away from the text, so that the pixel
  // shows the row's background.
  EXPECT_EQ(desk.pixel(list, {item.right - 3, item.top + 1}), GetSysColor(COLOR_HIGHLIGHT));  // the selection
  HWND edit = GetDlgItem(dlg, 111);
  EXPECT_GT(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
  int ink = 0;  // something is written on the edit's second line
  // y = 1 + 16 + 8 = 25 is the middle of the second line, counting 16 pixels to a line; pixels
  // that are not the window colour count as ink.
  for (int x = 0; x < 100; ++x) ink += desk.pixel(edit, {x, 1 + 16 + 8}) != GetSysColor(COLOR_WINDOW);
  EXPECT_GT(ink, 0);
  // The first Esc closes the drop-down and the second ends the dialog through IDCANCEL.
  desk.key(VK_ESCAPE);
  desk.key(VK_ESCAPE);
  EXPECT_FALSE(desk.running());
}

}  // namespace
}  // namespace mrv::win
