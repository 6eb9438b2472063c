// The list view on Ann's book: the rows and the status line, moving and scrolling with the scroll position
// on the selected item's index, the keys and commands with the books afterwards, the reloads and the timer.
#include <gtest/gtest.h>

#include <string>

#include "store/base/intl_settings.h"
#include "store/users/access_rights.h"
#include "store/users/activity_file.h"
#include "store/users/user_options.h"
#include "win/views/list/list_view_fixture.h"
#include "win/views/month_grid/packed_date.h"

namespace mrv::views {
namespace {

using mrv::testing::make_date;
using testing::ListWindow;

std::string text(int n) { return std::string(text_by_number(n)); }

// The day already holds the owner's meeting at 10:00, so open() without any add still shows one
// row. Each test adds its items before open() and reads the view's state through s afterwards.
class ListView : public ListWindow {
 public:
  // Ann's breakfast at 8:00 above the owner's meeting at 10:00.
  void two_rows() { add(kAppointments, kToday, 8, 0, 4, "Breakfast"); }
  // n appointments of Ann's on the day, a quarter of an hour apart from midnight, shown by time.
  void many(int n) {
    session.intl.intl_flags |= kIntlLookAheadOff;
    // Item i starts at hour i / 4 and minute (i % 4) * 15: item 29 gets 7:15, ahead of the 10:00
    // meeting, so the meeting ends the list at index n. With more than 40 items, item 40 would
    // itself fall on 10:00 and that order would no longer be certain.
    for (int i = 0; i < n; ++i) add(kAppointments, kToday, i / 4, (i % 4) * 15, 1, "Item " + std::to_string(i));
  }
  // The view sized to 14 rows.
  void fourteen_rows() {
    // The height is built from the view's own row height, so this runs after open(). Nineteen row
    // heights and 7 pixels leave 14 rows once the other parts of the window have their share. A
    // failed ASSERT_EQ returns from this helper only, and the calling test goes on.
    const int h = s->geometry.row_height;
    desk.send(view, win::WM_SIZE, 0, win::MAKELONG(620, 19 * h + 7));
    desk.settle();
    ASSERT_EQ(s->geometry.rows, 14);
  }
  // The scroll position follows the selected item's index in the list, not its row: with item 1 in
  // the top row, row 12 means position 13.
  void expect_position_on_index() { EXPECT_EQ(s->scroll_pos, index_of_selected()); }
};

TEST_F(ListView, OpensOnTheDaysItemsWithTheFirstRowSelected) {
  two_rows();
  open();
  EXPECT_EQ(s->item_count, 2);
  EXPECT_EQ(row_text(0), "Breakfast");
  EXPECT_EQ(row_text(1), "Budget meeting");
  EXPECT_EQ(s->selected_row, 0);
  EXPECT_EQ(s->scroll_max, 1);  // at least 1
  // The status lines in these tests all begin with text 136; what follows depends on the selected
  // item, here Ann's own breakfast.
  EXPECT_EQ(desk.text(win::GetDlgItem(view, 66)), text(136) + text(135));
  EXPECT_EQ(desk.text(win::GetDlgItem(view, 67)), text(350) + " 3/6");
}

TEST_F(ListView, RowTextsByKind) {
  two_rows();
  open();
  ListRowTexts breakfast = list_row_texts(s->texts, *row_item(0));
  EXPECT_EQ(breakfast.cells[0], "3/6 ");   // look-ahead on: the date, then the start
  EXPECT_EQ(breakfast.cells[1], "8:00");
  EXPECT_EQ(breakfast.cells[3], " USER 4");
  ListRowTexts meeting_row = list_row_texts(s->texts, *row_item(1));
  EXPECT_EQ(meeting_row.cells[3], " USER 3");  // the originator
  // 15 is the status of an invitation without an answer; YAcceptsTheInvitation sees it turn to 0.
  EXPECT_EQ(meeting_row.status, 15);
  // The flag is read whenever the texts are made, so the same row changes its cells without a
  // reload. The length given to add counts quarter hours: 8:00 and 4 of them make the end 9:00.
  session.intl.intl_flags |= kIntlLookAheadOff;
  breakfast = list_row_texts(s->texts, *row_item(0));
  EXPECT_EQ(breakfast.cells[0], "8:00 ");  // the start, then the end
  EXPECT_EQ(breakfast.cells[1], "9:00");
}

// Each case puts other flags on a copy of the same item, so only the flags and the kind decide the
// line. Texts can follow one another: guests together with an overlap give 126 and then 130.
TEST_F(ListView, StatusLineByItemState) {
  open();
  ItemRecord base = *row_item(0);  // the meeting: an unanswered invitation
  struct Case {
    std::uint16_t flags, flags2;
    int kind;
    std::string line;
  } cases[] = {
      {kItemNotice, 0, kAppointments, text(136) + text(138) + text(123)},
      {0, kItem2OriginatorOnly, kAppointments, text(136) + text(137)},
      {kItemCurrentLayout, kItem2Fyi, kAppointments, text(136) + text(124)},
      {kItemDone, 0, kTasks, text(136) + text(125)},
      {kItemHasGuests, 0, kAppointments, text(136) + text(130)},
      {kItemHasGuests | kItemOverlaps, 0, kAppointments, text(136) + text(126) + text(130)},
      {kItemHasGuests, 0, kENotes, text(136) + text(129)},
  };
  for (const Case& c : cases) {
    ItemRecord item = base;
    item.flags = c.flags;
    item.flags2 = c.flags2;
    // The kind comes from the session, not from the record: the same guests flag gives text 130
    // for an appointment and 129 for an e-note.
    session.client.item_kind = c.kind;
    EXPECT_EQ(list_status_line(s->texts, &item), c.line) << c.flags << " " << c.flags2;
  }
  session.client.item_kind = kAppointments;
  // With no item selected the line is just its fixed beginning.
  EXPECT_EQ(list_status_line(s->texts, nullptr), text(136));
}

TEST_F(ListView, TasksOverdueAndOk) {
  open();
  ItemRecord task = *row_item(0);
  // The meeting is turned into a task of Ann's own with no originator and no flags, so that no
  // invitation or flag text can take the place of the date's verdict.
  task.owner = kAnn;
  task.originator_offset = 0;
  task.flags = 0;
  session.client.item_kind = kTasks;
  task.date = make_date(5, 3, 2025);
  EXPECT_EQ(list_status_line(s->texts, &task), text(136) + text(133));
  // Only the date differs from the check before: a task dated today still counts as in time.
  task.date = kToday;
  EXPECT_EQ(list_status_line(s->texts, &task), text(136) + text(134));
}

TEST_F(ListView, RemoteOriginatorNameIsCutAtTheCopyAndAt18) {
  std::uint8_t copy[40] = {};
  // The name starts at byte 12 of the copy. The 13 letters are copied without a terminator, and
  // the zeros already in the array end the name.
  std::memcpy(copy + 12, "Remote Person", 13);
  EXPECT_EQ(remote_originator_name(copy, sizeof copy), "Remote Person");
  std::uint8_t long_name[40];
  std::memset(long_name, 'x', sizeof long_name);  // no terminator anywhere
  EXPECT_EQ(remote_originator_name(long_name, sizeof long_name), std::string(18, 'x'));
  // The length is the smaller of 18 and what the copy holds after byte 12: 40 bytes leave 28, cut
  // to 18; 20 bytes leave 8; 12 bytes leave none and give an empty name.
  EXPECT_EQ(remote_originator_name(long_name, 20), std::string(8, 'x'));
  EXPECT_EQ(remote_originator_name(long_name, 12), "");
}

TEST_F(ListView, PixelsOfTheSelectionTheListAndADayMark) {
  two_rows();
  add(kAppointments, kToday, 12, 0, 4, "Founders day", kItemDayMark);
  open();
  win::POINT selected = cell_point(0, 0), plain = cell_point(1, 0);
  // Two pixels inside the cell's left edge the probe is meant to meet the row's background and not
  // a letter. Both probes use the same x, so only the row differs.
  selected.x = GET_LIST_CELL_RECT(s->geometry, list_cell_id(0, 0)).left + 2;
  plain.x = selected.x;
  EXPECT_EQ(desk.pixel(view, selected), win::RGB(0, 0, 128));
  EXPECT_EQ(desk.pixel(view, plain), win::RGB(255, 255, 198));
  int mark_row = -1;
  for (int row = 0; row < 3; ++row)
    if (row_text(row) == "Founders day") mark_row = row;
  // The day mark's row is searched for by its text, so the test doesn't depend on where the list
  // puts it. It must not be row 0, whose selection colours would hide the mark's own.
  ASSERT_GE(mark_row, 1);
  win::RECT d = GET_LIST_CELL_RECT(s->geometry, list_cell_id(mark_row, 2));
  bool maroon = false;
  // One maroon pixel in the first 60 columns is enough, as the exact shape of the letters isn't
  // fixed. The cell's top and bottom pixel lines are left out.
  for (int x = d.left; x < d.left + 60 && !maroon; ++x)
    for (int y = d.top + 1; y < d.bottom - 1 && !maroon; ++y) maroon = desk.pixel(view, {x, y}) == win::RGB(128, 0, 0);
  EXPECT_TRUE(maroon);
}

TEST_F(ListView, BothToolBars) {
  bool text_buttons = true;
  // The callback reads the local variable by reference, so changing it later switches the answer.
  // The view takes up the change at the next WM_SIZE.
  host.text_buttons = [&] { return text_buttons; };
  open();
  auto shown = [&](int id) { return win::IsWindowVisible(win::GetDlgItem(view, id)) != 0; };
  auto rect = [&](int id) {
    win::RECT r{};
    win::GetWindowRect(win::GetDlgItem(view, id), &r);
    return r;
  };
  for (int id : {600, 610, 680, 670, 650}) EXPECT_TRUE(shown(id)) << id;
  for (int id : {700, 701, 702, 703, 705, 706}) EXPECT_FALSE(shown(id)) << id;
  EXPECT_EQ(rect(73).left, rect(650).right) << "the strip begins after the text buttons";
  text_buttons = false;
  desk.send(view, win::WM_SIZE, 0, win::MAKELONG(620, 300));
  desk.settle();
  for (int id : {600, 610, 680, 670, 650}) EXPECT_FALSE(shown(id)) << id;
  // The picture buttons must stand edge to edge with one width: x starts at the first button and
  // grows by that width for each one.
  int x = rect(700).left;
  const int width = rect(700).right - rect(700).left;
  for (int id : {700, 701, 702, 703, 705, 706}) {
    EXPECT_TRUE(shown(id)) << id;
    EXPECT_EQ(rect(id).left, x) << id;
    EXPECT_EQ(rect(id).right - rect(id).left, width) << id;
    x += width;
  }
  EXPECT_EQ(rect(73).bottom - rect(73).top - 1, rect(700).bottom - rect(700).top);
}

TEST_F(ListView, UpOnTheFirstItemBeeps) {
  two_rows();
  open();
  // beeps() is a running count, so the tests compare it with its value just before the key.
  const int before = beeps();
  key(win::VK_UP);
  EXPECT_EQ(beeps(), before + 1);
  EXPECT_EQ(s->selected_row, 0);
}

// The list has 31 entries, the thirty items and the meeting at index 30. The position is checked
// after nearly every move, because row and top item change separately and only their sum is the
// index.
TEST_F(ListView, ScrollingThirtyItemsInFourteenRows) {
  many(30);
  open();
  fourteen_rows();
  for (int i = 0; i < 13; ++i) key(win::VK_DOWN);
  EXPECT_EQ(s->selected_row, 13);
  expect_position_on_index();
  // The top item goes from 0 to 1 while the selection stays in row 13, so the index is 1 + 13 =
  // 14.
  key(win::VK_DOWN);  // in the last row: the next item scrolls in
  EXPECT_EQ(s->selected_row, 13);
  EXPECT_EQ(selected_text(), "Item 14");
  EXPECT_EQ(row_text(0), "Item 1");
  expect_position_on_index();
  key(win::VK_UP);
  EXPECT_EQ(s->selected_row, 12);
  expect_position_on_index();
  // The thumb's position becomes the top item and the selection goes to row 0, which keeps the
  // position at 10.
  desk.send(view, win::WM_VSCROLL, win::SB_THUMBPOSITION, 10);
  desk.settle();
  EXPECT_EQ(row_text(0), "Item 10");
  EXPECT_EQ(s->selected_row, 0);
  expect_position_on_index();
  // A page is the 14 rows: 10 + 14 = 24 comes to the top, items 24 to 29 fill six rows and the
  // meeting the seventh. Page up later takes the same 14 off again.
  key(win::VK_NEXT);
  EXPECT_EQ(row_text(0), "Item 24");
  EXPECT_EQ(row_text(6), "Budget meeting");  // the owner's meeting at 10:00 ends the list
  EXPECT_EQ(row_item(7), nullptr);
  expect_position_on_index();
  key(win::VK_NEXT);  // the last row is empty: nothing moves
  EXPECT_EQ(row_text(0), "Item 24");
  // Six steps lead from index 24 to 30; the seventh finds no further item and must leave the
  // selection where it is.
  for (int i = 0; i < 7; ++i) key(win::VK_DOWN);  // to the list's last item, and once more
  EXPECT_EQ(selected_text(), "Budget meeting");
  expect_position_on_index();
  key(win::VK_PRIOR);
  EXPECT_EQ(row_text(0), "Item 10");
  expect_position_on_index();
}

TEST_F(ListView, ItemsSharingAnOffsetScrollOneByOne) {
  many(20);
  open();
  fourteen_rows();
  DayList& list = session.day_list.current;
  // The offsets are made equal in the session's live list, so an offset no longer tells one item
  // from another. A view that looked its place up by offset would fall back to the first match and
  // never get through the list.
  for (int i = 0; i < list.size(); ++i) list[i].description_offset = list[0].description_offset.get();
  // Thirteen steps reach the last row and the other six scroll. The way back does the same at the
  // top, so both directions cross the edge of the window.
  for (int i = 0; i < 19; ++i) key(win::VK_DOWN);
  EXPECT_EQ(index_of_selected(), 19);
  for (int i = 0; i < 19; ++i) key(win::VK_UP);
  EXPECT_EQ(index_of_selected(), 0);
}

TEST_F(ListView, ClicksSelectRowsAndBeepOnEmptyOnes) {
  two_rows();
  open();
  desk.click(view, cell_point(1, 2));
  desk.settle();
  EXPECT_EQ(s->selected_row, 1);
  expect_position_on_index();
  const int before = beeps();
  // Two items leave row 5 empty: the click beeps and the earlier selection stays.
  desk.click(view, cell_point(5, 2));
  desk.settle();
  EXPECT_EQ(beeps(), before + 1);
  EXPECT_EQ(s->selected_row, 1);
}

TEST_F(ListView, YAcceptsTheInvitation) {
  two_rows();
  open();
  // Row 1 is the owner's meeting; row 0, selected at opening, is Ann's own item and has no
  // invitation to answer.
  desk.click(view, cell_point(1, 2));
  desk.settle();
  key('Y');
  EXPECT_TRUE(ann_copy().flags & kItemAccepted);
  EXPECT_EQ(list_row_texts(s->texts, *row_item(1)).status, 0);
}

TEST_F(ListView, NDeclinesTheInvitation) {
  two_rows();
  open();
  desk.click(view, cell_point(1, 2));
  desk.settle();
  key('N');
  EXPECT_TRUE(ann_copy().flags & kItemDeclined);
}

TEST_F(ListView, YOnTheUsersOwnItemChangesNothing) {
  two_rows();
  open();
  // The record is copied by value, since row_item points at what the key might change.
  const ItemRecord before = *row_item(0);
  key('Y');
  EXPECT_EQ(row_item(0)->flags.get(), before.flags.get());
}

TEST_F(ListView, NOnAnImportedItemDiscardsItAfterTheQuestion) {
  add(kAppointments, kToday, 8, 0, 4, "Imported", 0, kItem2OriginatorOnly);
  open();
  ASSERT_EQ(row_text(0), "Imported");
  // The answer is queued before the key, because the question is asked while the key is being
  // handled.
  ui.message_answers.push_back(kKeyOk);
  key('N');
  EXPECT_EQ(items_of(kAppointments, kToday), 1);  // the meeting is left
  EXPECT_EQ(row_text(0), "Budget meeting");
}

TEST_F(ListView, YKeepsAnImportedItem) {
  add(kAppointments, kToday, 8, 0, 4, "Imported", 0, kItem2OriginatorOnly);
  open();
  ASSERT_EQ(row_text(0), "Imported");
  key('Y');
  EXPECT_FALSE(row_item(0)->flags2 & kItem2OriginatorOnly);
  // The list is loaded afresh to show that the change was stored and not just made in the view's
  // row. The item is at index 0 because 8:00 comes before the meeting.
  DayList list;
  LOAD_ITEM_LIST(session, list, kAnn, kToday, 96, kAppointments);
  EXPECT_FALSE(list[0].flags2 & kItem2OriginatorOnly);
}

TEST_F(ListView, DelOnATaskDeletesItAfterTheQuestion) {
  add(kTasks, kToday, 0, 0, 0, "Report");
  open(kTasks);
  ASSERT_EQ(row_text(0), "Report");
  ui.message_answers.push_back(kKeyOk);
  key(win::VK_DELETE);
  EXPECT_EQ(items_of(kTasks, kToday), 0);
  EXPECT_EQ(row_item(0), nullptr);
}

TEST_F(ListView, CommandsAndKeysOpenByKindAndMode) {
  add(kTasks, kToday, 0, 0, 0, "Report");
  struct Case {
    int kind;
    bool use_key;
    int what;
    std::string asked;
  } cases[] = {
      {kAppointments, true, win::VK_RETURN, "edit GetApptDlg 0x00000415 item"},
      {kAppointments, true, win::VK_INSERT, "edit GetApptDlg 0x0000040E new"},
      {kAppointments, false, 600, "edit GetApptDlg 0x0000040E new"},
      {kAppointments, false, 630, "viewer"},
      {kAppointments, false, 17014, "viewer"},
      {kAppointments, false, 650, "guests"},
      {kTasks, true, win::VK_RETURN, "edit GetTaskDlg 0x00000415 item"},
  };
  open();
  for (const Case& c : cases) {
    asked.clear();
    if (session.client.item_kind != c.kind) {
      session.client.item_kind = c.kind;
      // Setting the kind alone doesn't change the rows; the message makes the view load the list
      // of the new kind.
      message(MSG_LIST_DATE_CHANGED);
    }
    if (c.use_key) key(static_cast<win::UINT>(c.what));
    else command(c.what);
    // This has to stop the test, as front() on an empty list is undefined.
    ASSERT_FALSE(asked.empty()) << c.what;
    EXPECT_EQ(asked.front(), c.asked) << c.what;
  }
}

TEST_F(ListView, ADisabledToolButtonAndItsKeyOnlyBeep) {
  add(kTasks, kToday, 0, 0, 0, "Report");
  session.client.guest_access = true;
  session.client.guest_rights = kRightTasks;
  disabled = {{701, true}, {610, true}, {702, true}, {680, true}};
  open(kTasks);
  for (int id : {610, 701, 680}) {
    const int before = beeps();
    command(id);
    EXPECT_EQ(beeps(), before + 1) << id;
  }
  for (win::UINT k : {win::UINT(win::VK_DELETE), win::UINT('Y')}) {
    const int before = beeps();
    key(k);
    EXPECT_EQ(beeps(), before + 1) << k;
  }
  // The task is still there and no question was asked, so the beep was the only effect.
  EXPECT_EQ(items_of(kTasks, kToday), 1);
  EXPECT_EQ(ui.count("message"), 0);
}

TEST_F(ListView, AnENoteSavedByOkIsReadNotByCancel) {
  // The e-note is saved as the owner with Ann as its receiver. The session then becomes Ann's,
  // with an empty edit buffer, before the view opens.
  session.client.current_user = kOwner;
  session.client.item_kind = kENotes;
  edit_new(mrv::testing::set_of({kAnn}), {}, "Hello");
  ASSERT_TRUE(SAVE_ITEM(session));
  session.edit = EditBuffer{};
  session.client.current_user = kAnn;
  open(kENotes);
  ASSERT_EQ(row_text(0), "Hello");
  results = {1};  // Cancel
  key(win::VK_RETURN);
  EXPECT_FALSE(row_item(0)->flags & kItemAccepted);
  results = {0};  // OK
  key(win::VK_RETURN);
  // For an e-note the accepted flag stands for having been read. It is looked up in a fresh load,
  // so it must have reached the store.
  DayList list;
  LOAD_ITEM_LIST(session, list, kAnn, kToday, 96, kENotes);
  ASSERT_EQ(list.size(), 1);
  EXPECT_TRUE(list[0].flags & kItemAccepted);
}

TEST_F(ListView, DoubleClicksByColumn) {
  two_rows();
  open();
  desk.double_click(view, cell_point(0, 4));
  desk.settle();
  EXPECT_EQ(frame_messages.back(), "1064 1 970");
  desk.double_click(view, cell_point(0, 3));
  desk.settle();
  EXPECT_EQ(asked.back(), "RUN_NAMBOX_DLG");
  // Column 2 opens the same dialog as the Enter key; columns 3 and 4 have targets of their own.
  desk.double_click(view, cell_point(0, 2));
  desk.settle();
  EXPECT_EQ(asked.back(), "edit GetApptDlg 0x00000415 item");
}

TEST_F(ListView, ShiftRightClickSwitchesToTheDailyView) {
  two_rows();
  open();
  // Row 1 is selected first, so that the right click on row 0 can show that it leaves the
  // selection alone.
  desk.click(view, cell_point(1, 2));
  desk.settle();
  desk.key_down(win::VK_SHIFT);
  desk.click(view, cell_point(0, 2), win::HeadlessDesktop::Button::kRight);
  desk.key_up(win::VK_SHIFT);
  desk.settle();
  EXPECT_EQ(frame_messages.back(), "273 50 0");
  EXPECT_EQ(s->selected_row, 1);
}

TEST_F(ListView, DateChangeSelectsRowZeroAResizeKeepsTheSelection) {
  two_rows();
  open();
  desk.click(view, cell_point(1, 2));
  desk.settle();
  desk.send(view, win::WM_SIZE, 0, win::MAKELONG(600, 300));
  desk.settle();
  EXPECT_EQ(s->selected_row, 1);
  message(MSG_LIST_DATE_CHANGED);
  EXPECT_EQ(s->selected_row, 0);
}

TEST_F(ListView, LookAheadIsStoredForTheOwnerAndHeldForAGuest) {
  two_rows();
  open();
  message(MSG_TOGGLE_LOOK_AHEAD);
  UserOptions options{};
  LOAD_USER_OPTIONS(session, kAnn, options);
  EXPECT_TRUE(options.option_bits & kUserOptionLookAheadOff);
  EXPECT_EQ(s->item_count, 2);
  // The first toggle turned look-ahead off and stored that for Ann. Under guest access the second
  // turns it on again in the session only, so the stored option still says off.
  session.client.guest_access = true;
  session.client.guest_rights = kRightAppointments;
  message(MSG_TOGGLE_LOOK_AHEAD);
  EXPECT_FALSE(session.intl.intl_flags & kIntlLookAheadOff);
  LOAD_USER_OPTIONS(session, kAnn, options);
  EXPECT_TRUE(options.option_bits & kUserOptionLookAheadOff);
}

TEST_F(ListView, TheTimerOnlyKeepsTheClockUnderGuestAccess) {
  int reports = 0;
  host.report_activity = [&](std::uint16_t, std::uint16_t, win::UINT) { ++reports; };
  open();
  const int at_start = reports;  // the first tick, posted at creation
  message(win::WM_TIMER, kListTimer);
  EXPECT_EQ(reports, at_start + 1);
  session.client.guest_access = true;
  session.client.guest_rights = kRightAppointments;
  message(win::WM_TIMER, kListTimer);
  EXPECT_EQ(reports, at_start + 1);
  EXPECT_EQ(desk.text(win::GetDlgItem(view, 58)), "Time: 9:00");
}

TEST_F(ListView, MidnightMovesToTheNewDayOnce) {
  open();
  inst.main.clock.set({{0, 0, 1, 0}, make_date(7, 3, 2025)});
  message(win::WM_TIMER, kListTimer);
  EXPECT_EQ(today, make_date(7, 3, 2025));
  EXPECT_EQ(session.client.selected_date, make_date(7, 3, 2025));
  // The user goes back to the old day. The clock's date is no longer new at the second tick, so
  // the tick must not pull the selection forward again.
  session.client.selected_date = kToday;
  message(win::WM_TIMER, kListTimer);
  EXPECT_EQ(session.client.selected_date, kToday);
}

}  // namespace
}  // namespace mrv::views
