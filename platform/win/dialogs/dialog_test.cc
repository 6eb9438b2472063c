/*
 * Drives dialogs on a headless desktop: keys go in, and focus, button states, pixels and exit
 * codes are checked. The fixture builds a desktop, a program module and an owner window; run opens
 * the Sample dialog modally inside desk_.start, and the test goes on pressing keys while the
 * dialog's loop waits. sample_proc records the clicked commands, and its lParam picks a mode for
 * the tests that need a hidden key taker, a nested dialog or an exception. These records are
 * globals shared by the tests, so the fixture clears them before each one.
 */
#include "platform/win/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/testing/test_resources.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// What the test dialogs saw.
std::vector<int> commands;
std::vector<UINT> keys_to_focus_button;
int owner_ticks = 0;

WNDPROC button_class_proc;

LRESULT all_keys_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // This answer makes IsDialogMessage hand over Tab, Enter and Esc as well, so they reach the
  // WM_KEYDOWN test below.
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN) keys_to_focus_button.push_back(wParam);
  return CallWindowProc(button_class_proc, hwnd, message, wParam, lParam);
}

// lParam 1: the hidden button takes the focus and every key; 2: a nested dialog under Help; 3: Help throws.
BOOL sample_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Kept in the dialog's own long, since WM_COMMAND has to know the mode and carries an lParam
      // of its own.
      SetWindowLong(dlg, DWL_USER, lParam);
      if (lParam == 1) {
        HWND hidden = GetDlgItem(dlg, 59);
        button_class_proc = WNDPROC(SetWindowLong(hidden, GWL_WNDPROC, static_cast<LONG>(WNDPROC(all_keys_proc))));
        SetFocus(hidden);
        // FALSE tells the dialog manager that the focus is already set; TRUE would move it away
        // from the hidden button.
        return FALSE;
      }
      return TRUE;
    case WM_COMMAND: {
      if (HIWORD(static_cast<DWORD>(lParam)) != BN_CLICKED) return FALSE;
      commands.push_back(wParam);
      LONG mode = GetWindowLong(dlg, DWL_USER);
      if (wParam == 998 && mode == 2) {
        // 998 is already recorded, but the inner result is added only when the inner dialog
        // returns; the early return keeps the outer dialog open.
        commands.push_back(DialogBoxParam(HINSTANCE(GetWindowWord(dlg, GWW_HINSTANCE)), "Sample", dlg, sample_proc, 0));
        return TRUE;
      }
      if (wParam == 998 && mode == 3) throw std::runtime_error("help is broken");
      if (wParam == IDOK || wParam == IDCANCEL || wParam == 998) EndDialog(dlg, wParam);
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT owner_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) ++owner_ticks;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Gives fixed font measures, so that the pixel sizes and positions below are known: the system
// font is 7 wide and 16 high.
SystemOptions nominal() {
  SystemOptions o;
  o.nominal_fonts = true;
  return o;
}

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    commands.clear();
    keys_to_focus_button.clear();
    owner_ticks = 0;
    WNDCLASS wc;
    wc.lpfnWndProc = owner_proc;
    wc.lpszClassName = "Owner";
    wc.hInstance = app_;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    owner_ = CreateWindow("Owner", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, HWND{}, HMENU{}, app_, 0);
    desk_.settle();
  }

  HWND dialog(const char* title = "Sample") { return FindWindow(nullptr, title); }
  int focus_id() { return GetDlgCtrlID(GetFocus()); }
  void run(LPARAM mode = 0) {
    // mode is captured by value, because run returns while the dialog is still open.
    desk_.start([this, mode] { return DialogBoxParam(app_, "Sample", owner_, sample_proc, mode); });
  }

  HeadlessDesktop desk_{nominal()};
  HINSTANCE app_ = add_program_module("TESTAPP", {&test_resources()});
  HWND owner_;
};

TEST_F(DialogTest, TabSkipsHiddenAndDisabledControlsAndHonoursGroups) {
  run();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(focus_id(), 101);
  std::vector<int> forward;
  // Seven steps from 101 pass each tab stop once, wrap from 998 to 101 and go one further.
  for (int i = 0; i < 7; ++i) {
    desk_.key(VK_TAB);
    forward.push_back(focus_id());
  }
  EXPECT_EQ(forward, (std::vector<int>{201, 301, 1, 2, 998, 101, 201}));
  desk_.key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(focus_id(), 101);
  desk_.key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(focus_id(), 998);
  desk_.key(VK_ESCAPE);
}

TEST_F(DialogTest, ArrowsStayInTheirGroupAndCheckTheRadioButtons) {
  run();
  desk_.key(VK_TAB);
  ASSERT_EQ(focus_id(), 201);
  std::vector<int> down;
  for (int i = 0; i < 3; ++i) {
    desk_.key(VK_DOWN);
    down.push_back(focus_id());
  }
  EXPECT_EQ(down, (std::vector<int>{202, 203, 201}));
  EXPECT_EQ(IsDlgButtonChecked(dialog(), 201), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog(), 203), 0u);
  // Up from the first button wraps to the last, and checking that one clears the check on 201.
  desk_.key(VK_UP);
  EXPECT_EQ(focus_id(), 203);
  EXPECT_EQ(IsDlgButtonChecked(dialog(), 203), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog(), 201), 0u);
  desk_.key(VK_TAB);
  EXPECT_EQ(focus_id(), 301);
  desk_.key(VK_ESCAPE);
}

TEST_F(DialogTest, EnterPressesTheFocusedOrDefaultButtonAndEscGivesTwo) {
  struct Case {
    std::vector<UINT> keys;
    int result;
  };
  // From 101 four Tabs pass 201, 301 and 1 and stop at Cancel, and a fifth stops at 998; two stop
  // at the check box 301.
  const Case cases[] = {
      {{VK_RETURN}, IDOK},
      {{VK_ESCAPE}, IDCANCEL},
      {{VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},  // Enter on the focused Cancel button
      {{VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, 998},
      {{VK_TAB, VK_TAB, VK_RETURN}, IDOK},  // from the check box: the default button
  };
  for (const Case& c : cases) {
    run();
    for (UINT k : c.keys) desk_.key(k);
    EXPECT_FALSE(desk_.running());
    EXPECT_EQ(desk_.exit_code(), c.result) << c.keys.size() << " keys";
  }
}

TEST_F(DialogTest, TheFocusedPushButtonShowsAsTheDefault) {
  run();
  auto type = [&](int id) { return GetWindowLong(GetDlgItem(dialog(), id), GWL_STYLE) & kButtonTypeMask; };
  EXPECT_EQ(type(IDOK), static_cast<LONG>(BS_DEFPUSHBUTTON));
  for (int i = 0; i < 4; ++i) desk_.key(VK_TAB);
  ASSERT_EQ(focus_id(), IDCANCEL);
  EXPECT_EQ(type(IDCANCEL), static_cast<LONG>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(type(IDOK), static_cast<LONG>(BS_PUSHBUTTON));
  // The first step back reaches OK, the second the check box; as that is no push button, the
  // default look returns to the button of the stored default id.
  desk_.key(VK_TAB, {VK_SHIFT});
  desk_.key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(type(IDCANCEL), static_cast<LONG>(BS_PUSHBUTTON));
  EXPECT_EQ(type(IDOK), static_cast<LONG>(BS_DEFPUSHBUTTON));
  desk_.key(VK_ESCAPE);
}

TEST_F(DialogTest, AHiddenButtonThatWantsAllKeysGetsTheArrows) {
  run(1);
  EXPECT_EQ(focus_id(), 59);
  for (UINT k : {VK_DOWN, VK_LEFT, VK_TAB, VK_RETURN, VK_ESCAPE}) desk_.key(k);
  EXPECT_EQ(keys_to_focus_button, (std::vector<UINT>{VK_DOWN, VK_LEFT, VK_TAB, VK_RETURN, VK_ESCAPE}));
  EXPECT_TRUE(desk_.running());
  EXPECT_TRUE(commands.empty());
  // Esc went to the button like the other keys, so WM_CLOSE ends the dialog; the default handling
  // posts it on as the Cancel command.
  desk_.post(dialog(), WM_CLOSE, 0, 0);
  EXPECT_EQ(desk_.exit_code(), IDCANCEL);
}

TEST_F(DialogTest, MnemonicsPressButtonsAndFocusTheFieldAfterALabel) {
  run();
  // Alt is needed while an edit control has the focus, since it keeps plain characters for itself.
  desk_.key('G', {VK_MENU});
  EXPECT_EQ(focus_id(), 202);
  EXPECT_EQ(IsDlgButtonChecked(dialog(), 202), 1u);
  desk_.key('N', {VK_MENU});
  EXPECT_EQ(focus_id(), 101);
  desk_.key(VK_TAB);
  desk_.type("l");  // the radio button takes no characters: "&Loud"
  EXPECT_EQ(focus_id(), 301);
  EXPECT_EQ(IsDlgButtonChecked(dialog(), 301), 1u);
  desk_.type("h");
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(desk_.exit_code(), 998);
}

TEST_F(DialogTest, DialogUnitsComeFromTheDialogsFont) {
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(7, 16));  // the nominal system font: 7 wide, 16 high
  LoadLibrary("BWCC.DLL");
  struct Case {
    const char* dialog;
    RECT units;
    RECT pixels;
  };
  // Across, units are multiplied by the base width and divided by 4; down, by the base height and
  // divided by 8, then rounded to the nearest pixel. In Sample 10 across gives 17.5 and so 18, and
  // -3 gives -5.25 and so -5; in Grey 60 down gives 82.5 and so 83.
  const Case cases[] = {
      {"Sample", {0, 0, 4, 8}, {0, 0, 7, 16}},
      {"Sample", {10, 10, 160, 100}, {18, 20, 280, 200}},
      {"Sample", {-3, 5, 1, 1}, {-5, 10, 2, 2}},
      {"Grey", {0, 0, 4, 8}, {0, 0, 5, 11}},  // 8-point Helv: 11 pixels high, 5 wide
      {"Grey", {120, 60, 3, 3}, {150, 83, 4, 4}},
  };
  for (const Case& c : cases) {
    HWND dlg = CreateDialog(app_, c.dialog, owner_, sample_proc);
    ASSERT_TRUE(dlg) << c.dialog;
    RECT r = c.units;
    MapDialogRect(dlg, &r);
    EXPECT_EQ(r, c.pixels) << c.dialog << " " << c.units.left << "," << c.units.top;
    DestroyWindow(dlg);
  }
  HWND grey = CreateDialog(app_, "Grey", owner_, sample_proc);
  RECT client;
  GetClientRect(grey, &client);
  EXPECT_EQ(client, (RECT{0, 0, 150, 83}));
  RECT button;
  GetWindowRect(GetDlgItem(grey, IDOK), &button);
  POINT origin{0, 0};
  ClientToScreen(grey, &origin);
  EXPECT_EQ(button.left - origin.x, 5);
  EXPECT_EQ(button.top - origin.y, 55);
}

TEST_F(DialogTest, ANameAndANumberFindTheSameTemplate) {
  HWND by_name = CreateDialog(app_, "sample", owner_, sample_proc);
  HWND by_number = CreateDialog(app_, MAKEINTRESOURCE(42), owner_, sample_proc);
  ASSERT_TRUE(by_name && by_number);
  EXPECT_EQ(desk_.text(by_name), "Sample");
  EXPECT_EQ(desk_.text(by_number), "Sample");
  EXPECT_TRUE(GetDlgItem(by_number, 203));
  EXPECT_FALSE(IsWindowVisible(by_name));  // no WS_VISIBLE in the template
  // A template that cannot be found gives 0 from CreateDialog but -1 from DialogBox, where 0 is a
  // result a dialog can end with.
  EXPECT_FALSE(CreateDialog(app_, "Missing", owner_, sample_proc));
  EXPECT_EQ(DialogBox(app_, MAKEINTRESOURCE(43), owner_, sample_proc), -1);
}

TEST_F(DialogTest, ModalDialogsDisableTheOwnerWhileItsTimersGoOn) {
  SetTimer(owner_, 2, 125, nullptr);
  run();
  EXPECT_FALSE(IsWindowEnabled(owner_));
  EXPECT_TRUE(IsWindowVisible(dialog()));
  EXPECT_EQ(GetActiveWindow(), dialog());
  desk_.advance(1000);
  // 1000 ms at 125 ms a tick make 8 ticks, although the owner is disabled.
  EXPECT_EQ(owner_ticks, 8);
  desk_.key(VK_ESCAPE);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetActiveWindow(), owner_);
  EXPECT_FALSE(dialog());
}

BOOL end_at_once(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  // A show would record -9 and a hide -10, so an empty commands proves that neither message came.
  if (message == WM_SHOWWINDOW) commands.push_back(static_cast<int>(wParam) - 10);
  if (message == WM_INITDIALOG) EndDialog(dlg, 77);
  return message == WM_INITDIALOG;
}

TEST_F(DialogTest, EndDialogInInitDialogEndsBeforeTheDialogShows) {
  EXPECT_EQ(DialogBox(app_, "Sample", owner_, end_at_once), 77);
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_FALSE(dialog());
}

TEST_F(DialogTest, AnExceptionFromTheDialogProcedureCleansUp) {
  desk_.start([this] {
    try {
      return DialogBoxParam(app_, "Sample", owner_, sample_proc, 3);
    } catch (const std::runtime_error&) {
      return 5;
    }
  });
  desk_.key('H', {VK_MENU});
  EXPECT_EQ(desk_.exit_code(), 5);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_FALSE(dialog());
}

TEST_F(DialogTest, AQuitEndsNestedDialogsAndReachesTheLoopOutside) {
  desk_.start([this] {
    // The push waits for the outer dialog to end, so the list reads 998 from the click, then the
    // inner result, then the outer one.
    commands.push_back(DialogBoxParam(app_, "Sample", owner_, sample_proc, 2));
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) DispatchMessage(&msg);
    return static_cast<int>(msg.wParam);
  });
  desk_.key('H', {VK_MENU});
  ASSERT_EQ(commands, (std::vector<int>{998}));
  HWND inner = dialog(), outer = GetWindow(inner, GW_OWNER);
  EXPECT_EQ(desk_.text(outer), "Sample");
  EXPECT_FALSE(IsWindowEnabled(outer));  // the inner dialog is owned by the outer one
  // Each dialog loop ends with 0 and posts the quit again, until GetMessage in the started
  // function returns 0 with 3 in wParam.
  PostQuitMessage(3);
  desk_.settle();
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(desk_.exit_code(), 3);
  EXPECT_EQ(commands, (std::vector<int>{998, 0, 0}));  // the inner dialog gave 0, then the outer one
  EXPECT_FALSE(dialog());
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

// Shared with coloured_proc: made before the dialog that paints with them and deleted after it is
// destroyed.
HBRUSH yellow, red;

BOOL coloured_proc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_CTLCOLOR) return FALSE;
  WORD kind = HIWORD(static_cast<DWORD>(lParam));
  if (kind == CTLCOLOR_DLG) return yellow;
  if (kind == CTLCOLOR_STATIC) {
    SetBkColor(HDC(wParam), RGB(255, 0, 0));
    return red;
  }
  return FALSE;
}

TEST_F(DialogTest, WmCtlColorAnswersWithTheBrush) {
  yellow = CreateSolidBrush(RGB(255, 255, 0));
  red = CreateSolidBrush(RGB(255, 0, 0));
  HWND dlg = CreateDialog(app_, "Sample", owner_, coloured_proc);
  ShowWindow(dlg, SW_SHOW);
  EXPECT_EQ(desk_.pixel(dlg, {150, 110}), RGB(255, 255, 0));
  EXPECT_EQ(desk_.pixel(GetDlgItem(dlg, 100), {48, 1}), RGB(255, 0, 0));
  EXPECT_EQ(desk_.pixel(GetDlgItem(dlg, 101), {2, 2}), RGB(255, 255, 255));  // edits keep their white
  DestroyWindow(dlg);
  DeleteObject(yellow);
  DeleteObject(red);
}

// lParam 1 leaves the focus to the dialog manager; with 0 the procedure sets it to 301 and says so
// with FALSE.
BOOL focus_setter(HWND dlg, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  SetDlgItemText(dlg, 101, "abc");
  if (lParam) return TRUE;
  SetFocus(GetDlgItem(dlg, 301));
  return FALSE;
}

TEST_F(DialogTest, InitDialogSaysWhoSetsTheFocus) {
  HWND dlg = CreateDialogParam(app_, "Sample", owner_, focus_setter, 1);
  EXPECT_EQ(focus_id(), 101);
  // The dialog manager's way of setting the focus selects an edit's text, here the 3 characters of
  // abc.
  EXPECT_EQ(SendDlgItemMessage(dlg, 101, EM_GETSEL, 0, 0), MAKELONG(0, 3));
  DestroyWindow(dlg);
  dlg = CreateDialogParam(app_, "Sample", owner_, focus_setter, 0);
  EXPECT_EQ(focus_id(), 301);
  DestroyWindow(dlg);
}

BOOL ok_ends(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) EndDialog(dlg, wParam + 10);
  return message == WM_INITDIALOG || message == WM_COMMAND;
}

TEST_F(DialogTest, ATemplateBuiltAtRunTimeRunsModally) {
  // The template names the class BorDlg, which this library registers, so it must be loaded before
  // the dialog is made.
  LoadLibrary("BWCC.DLL");
  DialogTemplate d;
  d.style = 0x90800080;  // pop-up, visible, border, modal frame
  d.cx = 100;
  d.cy = 40;
  d.class_name = "BorDlg";
  d.caption = "Form";
  d.items.push_back({1, 2, 40, 8, 100, 0x50000000, "STATIC", {0, "Name:"}, {}});
  d.items.push_back({42, 1, 40, 12, 101, 0x50830000, "EDIT", {0, ""}, {}});
  d.items.push_back({30, 24, 36, 12, 1, 0x50030001, "BUTTON", {0, "&OK"}, {}});
  std::vector<BYTE> bytes = encode_dialog(d);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(GlobalLock(block)));
  GlobalUnlock(block);
  // block is captured by reference and the dialog runs on after start returns, so it stays
  // allocated until the exit code has been read.
  desk_.start([&] { return DialogBoxIndirectParam(app_, block, owner_, ok_ends, 0); });
  HWND form = dialog("Form");
  ASSERT_TRUE(form);
  EXPECT_EQ(focus_id(), 101);
  EXPECT_EQ(desk_.pixel(form, {160, 30}), RGB(192, 192, 192));
  desk_.type("Ann");
  EXPECT_EQ(desk_.text(GetDlgItem(form, 101)), "Ann");
  desk_.key(VK_RETURN);
  EXPECT_EQ(desk_.exit_code(), 11);
  GlobalFree(block);
}

TEST_F(DialogTest, ModelessDialogsTakeTheirKeysInTheProgramsLoop) {
  desk_.start([this] {
    HWND dlg = CreateDialog(app_, "Sample", owner_, sample_proc);
    ShowWindow(dlg, SW_SHOW);
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) {
      // A message the dialog took has already been dispatched or used as a dialog key, so
      // dispatching it here would handle it twice.
      if (IsDialogMessage(dlg, &msg)) continue;
      DispatchMessage(&msg);
    }
    return 0;
  });
  EXPECT_TRUE(IsWindowEnabled(owner_));
  desk_.key(VK_TAB);
  EXPECT_EQ(focus_id(), 201);
  desk_.key(VK_ESCAPE);
  EXPECT_EQ(commands, (std::vector<int>{IDCANCEL}));
  // The loop belongs to the program and not to the dialog, so Esc leaves it running and a quit has
  // to end it.
  PostQuitMessage(0);
  desk_.settle();
}

TEST_F(DialogTest, MessageBoxAnswersWithItsButtons) {
  struct Case {
    UINT type;
    std::vector<UINT> keys;
    int result;
  };
  // A plain N works without Alt because a button has the focus. With only Yes and No, Esc does
  // nothing and Y is still needed; with OK alone, Esc gives IDOK.
  const Case cases[] = {
      {MB_YESNOCANCEL | MB_ICONQUESTION, {'N'}, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_OK, {VK_ESCAPE}, IDOK},
      {MB_YESNO, {VK_ESCAPE, 'Y'}, IDYES},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the journal shows this box alone: an entry is expected only
    // when the type has an icon.
    desk_.clear_journal();
    desk_.start([this, &c] { return MessageBox(owner_, "Save the changes?", "Marovane", c.type); });
    ASSERT_TRUE(dialog("Marovane"));
    for (UINT k : c.keys) desk_.key(k);
    EXPECT_EQ(desk_.exit_code(), c.result) << c.type;
    EXPECT_EQ(desk_.journal().empty(), !(c.type & MB_ICONMASK));
  }
}

}  // namespace
}  // namespace mrv::win
