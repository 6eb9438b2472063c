// The three dialogs drawn headless with the real fonts, written as PNG files beside the test program for people
// to look at, and checked for the marks of a legible dialog: dark text on the grey face inside each text line.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/gdi/png_writer.h"
#include "win/kit/dialogs/find_dialog.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/dialogs/prompt_dialog.h"
#include "win/kit/shell_test_fixture.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

class DialogPicturesTest : public ShellTest {
 protected:
  // Writes the dialog's picture and counts the ink (black pixels) inside a control.
  int ink_in(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    Surface s = desk_.picture(c);
    int ink = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) ink += s.pixel(x, y) == RGB(0, 0, 0);
    return ink;
  }
  void save(HWND dlg, const std::string& name) {
    write_png(desk_.picture(dlg), std::string(MRV_WIN_KIT_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }
};

TEST_F(DialogPicturesTest, GiveMsgDlg) {
  shell_.message_is_question = true;
  desk_.start([this] {
    return SHOW_MESSAGE_DLG(shell_, "WARNING: this time interval will cause conflicts ", "Appointment with SMITH");
  });
  HWND dlg = dialog("Question");
  ASSERT_TRUE(dlg);
  save(dlg, "GiveMsgDlg");
  EXPECT_GT(ink_in(dlg, 100), 100);
  EXPECT_GT(ink_in(dlg, 110), 100);
  EXPECT_EQ(desk_.pixel(dlg, {2, 2}), RGB(192, 192, 192));
  desk_.key(VK_RETURN);
}

TEST_F(DialogPicturesTest, AcceptStrDlg) {
  shell_.prompt.kind = 24;
  shell_.prompt.prefix = "SMITH";
  desk_.start([this] {
    std::string answer;
    return ACCEPT_STRING_DLG(shell_, answer, 9);
  });
  desk_.type("secret");
  HWND dlg = dialog("Information Required");
  ASSERT_TRUE(dlg);
  save(dlg, "AcceptStrDlg");
  EXPECT_GT(ink_in(dlg, 100), 100);
  EXPECT_GT(ink_in(dlg, 111), 30);
  desk_.key(VK_ESCAPE);
}

TEST_F(DialogPicturesTest, GetFindStrDlg) {
  shell_.find_from = DosDate{1, 12, 1993};
  shell_.find_to = DosDate{31, 12, 1993};
  desk_.start([this] {
    std::string answer;
    return GET_FIND_STRING(shell_, answer);
  });
  desk_.type("Staff meeting");
  HWND dlg = dialog("Item Search");
  ASSERT_TRUE(dlg);
  save(dlg, "GetFindStrDlg");
  EXPECT_GT(ink_in(dlg, 100), 100);
  EXPECT_GT(ink_in(dlg, 200), 30);
  desk_.key(VK_ESCAPE);
}

}  // namespace
}  // namespace mrv::kit
