// Find and the view-item window from the list view on Ann's book: a hit opens in the editor's entry and its
// result decides whether the search goes on, the date comes back, a text withheld from a guest is neither
// shown nor found, and the window's Modify opens the editor on the same item.
#include <gtest/gtest.h>

#include <string>

#include "store/base/errors.h"
#include "store/users/access_rights.h"
#include "win/views/list/list_view_fixture.h"

namespace mrv::views {
namespace {

using mrv::testing::make_date;

class ListFind : public testing::ListWindow {
 public:
  int edits() const {
    int n = 0;
    for (const std::string& a : asked) n += a.rfind("edit ", 0) == 0;
    return n;
  }
};

TEST_F(ListFind, CapitalsMatchAndTheHitOpensInTheEditor) {
  open();
  results = {0};  // saved: the search ends
  find("meet");
  EXPECT_EQ(find_text, "MEET");
  ASSERT_EQ(edits(), 1);
  EXPECT_EQ(asked.front(), "edit GetApptDlg 0x00040415 item");
  EXPECT_EQ(messages_of(kNoMoreOccurrencesText), 0);
  EXPECT_FALSE(editor.find_in_progress);
  EXPECT_EQ(session.client.selected_date, kToday);
}

TEST_F(ListFind, NoHitGivesTheMessageOnce) {
  open();
  find("zebra");
  EXPECT_EQ(edits(), 0);
  EXPECT_EQ(messages_of(kNoMoreOccurrencesText), 1);
}

TEST_F(ListFind, CancelOnTheSecondHitEndsTheSearchOnTheOldDate) {
  add(kAppointments, make_date(7, 3, 2025), 9, 0, 4, "Meeting A");
  add(kAppointments, make_date(8, 3, 2025), 9, 0, 4, "Meeting B");
  add(kAppointments, make_date(9, 3, 2025), 9, 0, 4, "Meeting C");
  session.intl.intl_flags |= kIntlLookAheadOff;
  open();
  results = {1, 0};  // the first closed unsaved, the second saved
  find("MEETING", 0, 5);
  EXPECT_EQ(edits(), 2) << "the budget meeting, then Meeting A; Meeting B never";
  EXPECT_EQ(messages_of(kNoMoreOccurrencesText), 0);
  EXPECT_EQ(session.client.selected_date, kToday);
  EXPECT_FALSE(editor.find_in_progress);
}

TEST_F(ListFind, TheRangeIsClampedAndAnEmptyRangeFindsNothing) {
  open();
  find("MEET", 100000, 0);  // far before the installed range: from its first day
  EXPECT_EQ(edits(), 1);
  asked.clear();
  find("MEET", -3, -3);  // taken as 0 back and 0 forward: today alone
  EXPECT_EQ(edits(), 1);
}

TEST_F(ListFind, APrivateTextIsNotFoundByAGuest) {
  add(kAppointments, kToday, 8, 0, 4, "*Secret plan");
  open();
  session.client.guest_access = true;  // Bob looks at Ann's book
  session.client.logon_user = kBob;
  session.client.guest_rights = kRightAppointments | kRightCreateModify;
  find("SECRET");
  EXPECT_EQ(edits(), 0);
  EXPECT_EQ(messages_of(kNoMoreOccurrencesText), 1);
  session.client.guest_access = false;
  session.client.logon_user = kAnn;
  results = {0};
  find("SECRET");
  EXPECT_EQ(edits(), 1) << "the owner finds his own";
}

TEST_F(ListFind, DetailsWithheldRefuseTheSearch) {
  open();
  session.client.guest_access = true;
  session.client.guest_rights = kRightAppointments | kRightShortDescriptions;
  find("MEET");
  EXPECT_EQ(edits(), 0);
  EXPECT_EQ(messages_of(154), 1);  // SHOW_GUEST_DENIED
}

TEST_F(ListFind, AnAbandonedSearchLeavesFindOffAndTheDateBack) {
  open();
  services.edit_item = [](win::HWND, const std::string&, std::uint32_t, const ItemRecord*) -> int {
    throw AbandonOperation("the book went away");
  };
  find("MEET");
  EXPECT_TRUE(find_abandoned);
  EXPECT_FALSE(editor.find_in_progress);
  EXPECT_EQ(session.client.selected_date, kToday);
}

TEST_F(ListFind, TheViewWindowShowsTheItemAndModifyOpensTheEditorOnIt) {
  use_view_window();
  open();
  command(kListCmdView);
  ASSERT_TRUE(view_item_window);
  EXPECT_EQ(desk.text(win::GetDlgItem(view_item_window, kViewItemDescription)), "Budget meeting");
  EXPECT_FALSE(win::IsWindowVisible(win::GetDlgItem(view_item_window, kViewItemPrivate)));
  const win::HWND first = view_item_window;
  command(kListCmdView);
  EXPECT_EQ(view_item_window, first) << "one window";
  desk.post(view_item_window, win::WM_COMMAND, kViewItemModify, 0);
  desk.settle();
  EXPECT_FALSE(view_item_window);
  EXPECT_EQ(asked.back(), "edit GetApptDlg 0x00000415 item");
  EXPECT_EQ(row_text(s->selected_row), "Budget meeting");
}

TEST_F(ListFind, APrivateItemShowsTheDeniedTextToAGuest) {
  add(kAppointments, kToday, 8, 0, 4, "*Secret plan");
  use_view_window();
  open();
  ASSERT_EQ(row_text(0), "*Secret plan");
  session.client.guest_access = true;  // Bob looks at Ann's book
  session.client.logon_user = kBob;
  session.client.guest_rights = kRightAppointments;
  EXPECT_EQ(row_text(0), std::string(text_by_number(458)).substr(0, 12)) << "the row withholds it too, in its length";
  command(kListCmdView);
  ASSERT_TRUE(view_item_window);
  EXPECT_EQ(desk.text(win::GetDlgItem(view_item_window, kViewItemDescription)), text_by_number(458));
  EXPECT_TRUE(win::IsWindowVisible(win::GetDlgItem(view_item_window, kViewItemPrivate)));
  EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(view_item_window, kViewItemModify)));
}

TEST_F(ListFind, TheWindowClosesWithTheView) {
  use_view_window();
  open();
  command(kListCmdView);
  const win::HWND w = view_item_window;
  ASSERT_TRUE(w);
  desk.post(frame, win::WM_CLOSE, 0, 0);  // the frame destroys the view, and the view its item window
  desk.settle();
  EXPECT_FALSE(win::IsWindow(w));
}

}  // namespace
}  // namespace mrv::views
