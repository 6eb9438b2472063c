// The daily view's commands in the running client: Enter opens the item editor, View the view-item window at
// the view's corner, the guest list shows the box of the parts not built, printing and the
// change of user are recorded, and the in/out button goes through the step-out dialog.
#include <string>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/win16.h"
#include "store/items/add_item.h"
#include "store/users/activity_file.h"
#include "store/users/system_activity.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/program/client_fixture.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr DosDate kToday{10, 3, 2025};

class DailyServicesTest : public ClientTest {
 protected:
  // The appointment is saved before start, so the daily view has it when it opens. DefaultScreen
  // is set to daily for the same reason: the client comes up in the view under test, on SMITH's
  // book.
  DailyServicesTest() {
    smith_ = install_.add("SMITH");
    NewItem n;
    n.owner = smith_;
    n.date = n.second_date = n.first_date = kToday;
    n.start_hour = 9;
    n.duration = 4;
    n.serial = NEXT_ITEM_SERIAL(install_.session, smith_);
    n.description = {reinterpret_cast<const std::uint8_t*>(kText.data()), kText.size()};
    EXPECT_EQ(ADD_ITEM_TO_BOOK(install_.session, n).status, AddStatus::kAdded);
    write_ini("Marovane", "DefaultScreen", "daily");
    start("/U smith");
  }
  // Closes the frame if it is still there, so the client ends through its own WM_CLOSE handling
  // before the members and the base are torn down.
  ~DailyServicesTest() override {
    if (HWND frame = find("Marovane")) {
      desk_.post(frame, WM_CLOSE, 0, 0);
      desk_.settle();
    }
  }
  HWND view() { return client_->shell.daily_view; }
  // Posts to the daily view, not the frame, and lets the desktop settle, so the opened dialog can
  // be looked for at once.
  void command(int id) {
    desk_.post(view(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    desk_.settle();
  }
  bool was_asked(const std::string& what) { return asked(client_->stand_ins.asked, what); }

  static constexpr std::string_view kText = "Budget review";
  int smith_ = 0;
};

TEST_F(DailyServicesTest, EnterOpensTheEditorOnTheAppointment) {
  ASSERT_TRUE(client_);
  ASSERT_TRUE(view());
  // Enter goes to the window with the focus, so control 59 must have it first.
  SetFocus(GetDlgItem(view(), 59));
  desk_.key(VK_RETURN);
  HWND editor = find("Appointments  (Modify)");
  ASSERT_TRUE(editor);
  EXPECT_EQ(client_->shell.item_editor_window, editor);
  EXPECT_EQ(desk_.text(GetDlgItem(editor, 57)), "SMITH") << "the originator";
  EXPECT_EQ(desk_.text(GetDlgItem(editor, 140)), "Budget review");
  EXPECT_NE(desk_.text(GetDlgItem(editor, 101)).find("9:00"), std::string::npos);
  write_png(desk_.screen(), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/mrvw3_daily_editor.png");
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(find("Appointments  (Modify)"));
  // The handle must go with the window: shell.item_editor_window is set while the editor is open
  // and null after Escape.
  EXPECT_FALSE(client_->shell.item_editor_window);
}

TEST_F(DailyServicesTest, ViewOpensTheViewWindowAtTheViewsCorner) {
  ASSERT_TRUE(client_);
  command(1011);
  HWND card = find(" View Description");
  ASSERT_TRUE(card);
  EXPECT_EQ(client_->view_item_window, card);
  EXPECT_EQ(desk_.text(GetDlgItem(card, 110)), kText);
  RECT r{}, v{};
  GetWindowRect(card, &r);
  // The card's corner is compared in screen coordinates, which GetWindowRect gives for both
  // windows.
  GetWindowRect(view(), &v);
  EXPECT_EQ(r.left, v.left);
  EXPECT_EQ(r.top, v.top);
  // The viewer is still open: asking again must keep the same window and not make a second.
  command(1011);
  EXPECT_EQ(client_->view_item_window, card) << "one viewer";
  desk_.post(card, WM_COMMAND, IDCANCEL, 0);
  desk_.settle();
  EXPECT_FALSE(IsWindow(card));
}

// Each dialog is closed with Escape and checked to be gone before the next command, so a dialog
// found later belongs to that command.
TEST_F(DailyServicesTest, GuestListPrintAndOtherUserGoToTheirDialogs) {
  ASSERT_TRUE(client_);
  command(1012);
  HWND guests = find("Directory");
  ASSERT_TRUE(guests) << "the item's guests over the directory";
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(IsWindow(guests));
  command(3100);
  HWND print = find("Print Item");
  ASSERT_TRUE(print) << "the item print asks first";
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(IsWindow(print));
  command(2807);
  HWND picker = find("Local Users");
  EXPECT_TRUE(picker) << "the user to view is picked";
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(IsWindow(picker));
}

TEST_F(DailyServicesTest, InOutGoesThroughTheStepOutDialog) {
  ASSERT_TRUE(client_);
  GET_USER_NOTIFY_BITS(install_.session, smith_);  // the status file is made when first read
  // Puts the user in, so the first command has to step out and open the dialog.
  SET_USER_NOTIFY_BITS(install_.session, smith_, kUserIsIn);
  command(2806);
  HWND dlg = find("Reason For Stepping Out");
  ASSERT_TRUE(dlg);
  // The bit is cleared while the dialog is still open; Escape has to set it again, OK leaves it
  // cleared.
  EXPECT_FALSE(GET_USER_NOTIFY_BITS(install_.session, smith_) & kUserIsIn);
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(find("Reason For Stepping Out"));
  EXPECT_TRUE(GET_USER_NOTIFY_BITS(install_.session, smith_) & kUserIsIn) << "cancelled: in again";
  command(2806);
  dlg = find("Reason For Stepping Out");
  ASSERT_TRUE(dlg);
  desk_.post(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_FALSE(GET_USER_NOTIFY_BITS(install_.session, smith_) & kUserIsIn);
  command(2806);
  EXPECT_FALSE(find("Reason For Stepping Out")) << "coming back in asks nothing";
  EXPECT_TRUE(GET_USER_NOTIFY_BITS(install_.session, smith_) & kUserIsIn);
}

}  // namespace
}  // namespace mrv::shell
