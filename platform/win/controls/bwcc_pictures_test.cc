// The companion library's buttons with the standard command numbers show its symbols beside their captions,
// whose mnemonics still work; other buttons show their captions alone. Real fonts, pixel probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

constexpr COLORREF kGreen = RGB(0, 128, 0), kRed = RGB(192, 0, 0), kNavy = RGB(0, 0, 128), kBrightRed = RGB(255, 0, 0),
                   kTeal = RGB(0, 128, 128), kGrey = RGB(128, 128, 128);
// kHelp has a picture in the library; kOther is a number without one and serves as the
// counterexample.
constexpr int kHelp = 998, kOther = 150;

// The dialog ends with the number of the pressed button, so the exit code tells which one it was.
BOOL ends_with_command(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) EndDialog(dlg, wParam);
  return message == WM_INITDIALOG || message == WM_COMMAND;
}

struct Case {
  int id;
  const char* caption;
  // Zero means that the button must show no symbol, so black can't be used as a symbol's colour
  // here.
  COLORREF symbol;
};
constexpr Case kCases[] = {{IDOK, "&OK", kGreen},         {IDCANCEL, "&Cancel", kRed},  {kHelp, "&Help", kNavy},
                           {IDYES, "&Yes", kGreen},       {IDNO, "&No", kRed},          {IDABORT, "&Abort", kBrightRed},
                           {IDRETRY, "&Retry", kTeal},    {IDIGNORE, "&Ignore", kGrey}, {kOther, "&Go", 0}};

// Builds a dialog template in memory with one button for each case and runs it on a headless
// desktop; the tests then look at its pixels or send it keys.
class BwccPicturesTest : public ::testing::Test {
 protected:
  BwccPicturesTest() {
    // Comes first, because loading the library registers the classes that the template names.
    LoadLibrary("BWCC.DLL");
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
    d.cx = 200;
    d.cy = 90;
    d.class_name = "BorDlg";
    d.caption = "Buttons";
    d.point_size = 8;
    d.face = "Helv";
    int i = 0;
    for (const Case& c : kCases) {
      // Four buttons to a row: the sixth, with i = 5, stands at x = 4 + 48 = 52 and y = 4 + 20 =
      // 24.
      d.items.push_back({4 + (i % 4) * 48, 4 + (i / 4) * 20, 44, 14, static_cast<WORD>(c.id),
                         WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "BorBtn", {0, c.caption}, {}});
      ++i;
    }
    bytes_ = encode_dialog(d);
    block_ = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes_.size()));
    std::copy(bytes_.begin(), bytes_.end(), static_cast<BYTE*>(GlobalLock(block_)));
    GlobalUnlock(block_);
    desk_.start([this] { return DialogBoxIndirect(HINSTANCE{}, block_, HWND{}, ends_with_command); });
    dlg_ = desk_.find(nullptr, "Buttons");
  }
  ~BwccPicturesTest() override { GlobalFree(block_); }

  // Counts exact matches, so a blended or slightly different shade doesn't count.
  int count(HWND button, COLORREF colour) {
    Surface p = desk_.picture(button);
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) n += p.pixel(x, y) == colour;
    return n;
  }

  HeadlessDesktop desk_;
  std::vector<BYTE> bytes_;
  HGLOBAL block_;
  HWND dlg_;
};

TEST_F(BwccPicturesTest, StandardCommandsShowTheLibrarysSymbolBesideTheCaption) {
  ASSERT_TRUE(dlg_);
  write_png(desk_.picture(dlg_), std::string(MRV_WIN_TEST_OUTPUT_DIR) + "/bwcc_pictures.png");
  for (const Case& c : kCases) {
    HWND b = GetDlgItem(dlg_, c.id);
    if (c.symbol) {
      EXPECT_GT(count(b, c.symbol), 8) << c.caption;
    } else {
      // kGrey isn't in this list, so grey pixels in the plain button don't fail the test.
      for (COLORREF symbol : {kGreen, kRed, kNavy, kBrightRed, kTeal})
        EXPECT_EQ(count(b, symbol), 0) << c.caption << " has no symbol";
    }
    EXPECT_GT(count(b, RGB(0, 0, 0)), 20) << c.caption << ": the caption is drawn too";
  }
}

TEST_F(BwccPicturesTest, TheCaptionsMnemonicStillPressesTheButton) {
  ASSERT_TRUE(dlg_);
  // Alt+R is the mnemonic of "&Retry". Its command closes the dialog, hence the check that it no
  // longer runs and that it returned IDRETRY.
  desk_.key('R', {VK_MENU});
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(desk_.exit_code(), IDRETRY);
}

}  // namespace
}  // namespace mrv::win
