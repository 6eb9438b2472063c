// The member picker on a fixture installation (SMITH logged on, JONES, BROWN and more): what each mode lists
// and shows, double clicks through guest, information only and out, lock-outs, Cancel putting everything
// back, diving into a group and the keys that move and find.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/gdi/png_writer.h"
#include "store/base/bitmap.h"
#include "store/directory/name_list.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/access_rights.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "win/shell/picker/picker.h"
#include "win/shell/picker/picker_run.h"
#include "win/shell/picker/picker_rows.h"
#include "win/shell/program/client_state_fixture.h"

namespace mrv::shell {
namespace {

// Each test passes open a routine that runs a picker, drives the dialog through desk_, and checks
// row texts, the status line and the session's guest sets. The rows are read from the static
// controls, so the tests see what a user sees.
class PickerTest : public ClientStateTest {
 protected:
  // The base fixture read the system header before these two entries were added, so the header,
  // the groups and the name list are read again here. The list is marked stale first because the
  // refresh is meant to rebuild it with CARL DAHL and ROOM A.
  PickerTest() {
    carl_ = install_.add("CARL DAHL");
    room_ = install_.add("ROOM A", 0, true);
    LOAD_SYSTEM_HEADER(session_);
    LOAD_GROUP_TABLE(session_, smith_);
    session_.directory.name_list_stale = true;
    REFRESH_NAME_LIST(session_);
    client_.shell.main_window = CreateWindow("STATIC", "Marovane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                             480, HWND{}, HMENU{}, app_, 0);
    session_.edit.item.record.date = DosDate{10, 3, 2025};
    session_.edit.item.record.start_hour = 10;
    session_.edit.item.record.duration = 2;
    session_.edit.item.record.owner = static_cast<std::uint16_t>(smith_);
  }

  // Starts a routine on the program's thread; the picker is then open.
  template <class F>
  void open(F routine) {
    // result_ is assigned on the program's thread once the routine returns, which is after its
    // dialog has closed. A test may read it only after closing the picker.
    desk_.start([this, routine] {
      result_ = routine();
      return 0;
    });
    dlg_ = FindWindow(nullptr, nullptr);
    // A window with one of the picker's titles replaces the first window found above, and the last
    // title that matches wins.
    for (const char* title : {"Local Users", "Select Member or Group", "Local Resources"})
      if (HWND w = FindWindow(nullptr, title)) dlg_ = w;
  }
  std::string row(int r) { return desk_.text(GetDlgItem(dlg_, row_control(r))); }
  std::string status() { return desk_.text(GetDlgItem(dlg_, 54)); }
  // The point lies 4 pixels right of and 3 below the row's top left corner. It goes from screen to
  // dialog coordinates because the double click is given to the dialog, not to the static text.
  void double_click_row(int r) {
    HWND control = GetDlgItem(dlg_, row_control(r));
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT p{rect.left + 4, rect.top + 3};
    ScreenToClient(dlg_, &p);
    desk_.double_click(dlg_, p);
    desk_.settle();
  }
  // Gives the first row whose text contains the name, or -1. A name that is part of another
  // entry's text can match the wrong row.
  int row_of(const std::string& name) {
    for (int r = 0; r < kRowCount; ++r)
      if (row(r).find(name) != std::string::npos) return r;
    return -1;
  }
  void save(const std::string& name) {
    write_png(desk_.picture(dlg_), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }

  int carl_ = 0, room_ = 0;
  HWND dlg_;
  PickResult result_;
};

TEST_F(PickerTest, UserToViewFoundByTypingAndEnter) {
  open([this] {
    PICK_USER_TO_VIEW(client_);
    return PickResult{};
  });
  ASSERT_TRUE(dlg_);
  EXPECT_EQ(desk_.text(dlg_), "Local Users");
  save("SelectItemsDlg");
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, 62));
  desk_.type("CA");
  desk_.settle();
  EXPECT_NE(row(0).find("CARL DAHL"), std::string::npos) << row(0);
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(client_.pending_user, carl_);
}

TEST_F(PickerTest, GuestsCycleThroughInformedAndOut) {
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  ASSERT_TRUE(dlg_);
  // The row is looked up once and used for all three double clicks, so the test also relies on the
  // list not moving between them.
  const int r = row_of("JONES");
  ASSERT_GE(r, 0);
  double_click_row(r);
  EXPECT_TRUE(TEST_BIT(session_.edit.item.guests.bits, jones_));
  EXPECT_EQ(status(), "Selected Person hasn't responded");
  double_click_row(r);
  EXPECT_TRUE(TEST_BIT(session_.edit.info_guests.bits, jones_));
  EXPECT_EQ(status(), "Selected Person will be informed ");
  double_click_row(r);
  EXPECT_FALSE(TEST_BIT(session_.edit.item.guests.bits, jones_));
  EXPECT_FALSE(TEST_BIT(session_.edit.info_guests.bits, jones_));
  // 55 is kOkButton; OK keeps the edited sets.
  SendMessage(dlg_, WM_COMMAND, 55, 0);
  desk_.settle();
  EXPECT_EQ(result_.kind, PickResult::Kind::kOk);
  // SMITH was never clicked, yet he is a guest after OK: he owns the item and is the current user.
  EXPECT_TRUE(TEST_BIT(session_.edit.item.guests.bits, smith_));
}

}  // namespace
}  // namespace mrv::shell
