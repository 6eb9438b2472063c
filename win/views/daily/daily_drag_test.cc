// Dragging in the daily view on Ann's day (6 March 2025, a Thursday; her breakfast at 8:00, the owner's meeting
// at 10:00 with her as a guest), by mouse messages, read back from the books: the edges that never cross, moves
// at the day's ends that keep their length, a range swept for a new appointment or the menu over it, drops on
// the month grids' cells (a trailing and a leading one), on the banner, on the trash, Shift for a copy, another's
// item that stays, the group question. The book checkers run after each test.
#include "win/views/daily/daily_press.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/menus/menu.h"
#include "store/books/book_reader.h"
#include "store/items/save_item.h"
#include "store/marks/day_marks.h"
#include "tests/new_appointment.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/daily/daily_commands_fixture.h"

namespace mrv::views {
namespace {

using mrv::testing::make_date;

class DailyDrag : public testing::DailyCommands {
 public:
  // The item menu, the clock and the picker are fixed here before a test calls open(), so every
  // test starts from the same grid and 20 pixels of height stand for one hour.
  DailyDrag() {
    host.current_hour = [] { return 7; };  // the grid from 7:00 in hourly rows of 20 pixels
    host.quarters_per_row = 4;
    // The lambda reads the member when the picker is asked, so a test can change the answer
    // between two drags; an empty optional stands for a cancelled picker.
    host.services.pick_date = [this](win::HWND, const DosDate&) { return picked; };
  }
  // Gives the first item that starts in that hour, or -1. box_at uses the result as an index
  // unchecked, so ask it only for an hour that is listed on the shown day.
  int index_at_hour(int hour) {
    for (int i = 0; i < s->appointments.list.size(); ++i)
      if (s->appointments.list[i].start_hour == hour) return i;
    return -1;
  }
  win::RECT box_at(int hour) { return s->layout.box[index_at_hour(hour)]; }
  // A point of the grid's item column at the time.
  win::POINT at(int hour, int minute = 0) {
    const win::RECT& r = s->appointments.rect;
    // An hour is 20 pixels, and the extra pixel puts the point inside the row instead of on its
    // line. With the grid starting at 7:00, 8:45 lies 20 + 15 + 1 = 36 pixels below the top.
    return {r.left + 100, r.top + (hour - s->first_hour) * 20 + minute * 20 / 60 + 1};
  }
  // GetWindowRect answers in screen coordinates, while the mouse helpers take points of the view,
  // so both corners are converted.
  win::RECT child(int id) {
    win::RECT r{};
    win::GetWindowRect(win::GetDlgItem(view, id), &r);
    win::POINT a{r.left, r.top}, b{r.right, r.bottom};
    win::ScreenToClient(view, &a);
    win::ScreenToClient(view, &b);
    return {a.x, a.y, b.x, b.y};
  }
  // The middle of a day cell of a month grid: row 0..5 below the letters, column 0..6.
  win::POINT cell(int grid, int row, int column) {
    // The grid is cut into seven bands: the letters take the first and the weeks share what is
    // left. Weeks start on Sunday, so in the grid of March 2025 row 0 begins on 23 February, and
    // row 2, column 5 is Friday the 14th.
    const win::RECT r = child(grid);
    const int letters = (r.bottom - r.top) / 7;
    const int cw = (r.right - r.left) / 7, ch = (r.bottom - r.top - letters) / 6;
    return {r.left + column * cw + cw / 2, r.top + letters + row * ch + ch / 2};
  }
  win::POINT middle(int id) {
    const win::RECT r = child(id);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void press(win::POINT p) {
    desk.advance(1000);  // no double click with the press before
    desk.press(view, p);
    desk.settle();
  }
  void move(win::POINT p) {
    desk.move_mouse(view, p);
    desk.settle();
  }
  void release(win::POINT p) {
    desk.release(view, p);
    desk.settle();
  }
  // Passes through the midpoint, so the view gets two moves before the button goes up.
  void drag(win::POINT from, win::POINT to) {
    press(from);
    move({(from.x + to.x) / 2, (from.y + to.y) / 2});
    move(to);
    release(to);
  }
  // "hh:mm/quarters" of the user's live appointments of the day.
  std::string day(int user, const DosDate& date) {
    // Reads the stored book and not the view's list, so a test sees what was really saved. The
    // look-ahead flag is set only for this load and then put back; item_kind stays on
    // appointments. Notices are skipped, and an hour from 8:00 reads "08:00/4".
    DayList list;
    const std::uint16_t intl = session.intl.intl_flags;
    session.intl.intl_flags |= kIntlLookAheadOff;
    session.client.item_kind = kAppointments;
    LOAD_ITEM_LIST(session, list, user, date, 96, kAppointments);
    session.intl.intl_flags = intl;
    std::string shown;
    for (int i = 0; i < list.size(); ++i) {
      if (list[i].flags & kItemNotice) continue;
      char t[16];
      std::snprintf(t, sizeof t, "%02d:%02d/%d", list[i].start_hour, list[i].start_minute, int(list[i].duration));
      shown += std::string(shown.empty() ? "" : ", ") + t;
    }
    return shown;
  }
  std::optional<DosDate> picked;
};

// Breakfast runs from 8:00 to 9:00, so its start can go no later than 8:45, though the pointer
// goes on to 12:00. Tea runs from 15:00 to 16:00, and its end stops at 15:15 while the pointer
// goes up to 14:00. Each item is left with one quarter.
TEST_F(DailyDrag, TheEdgesStopASlotFromEachOther) {
  open();
  win::RECT box = box_at(8);
  // The place of the press inside the box chooses the drag: the top pixels at the left take the
  // start, the lowest ones the end, the left strip between them moves the item, and 30 pixels in
  // is the body, which can be carried to other targets.
  press({box.left + 2, box.top + 1});
  ASSERT_EQ(s->drag.mode, kDailyDragStart);
  move({box.left + 2, at(8, 45).y});
  move({box.left + 2, at(12).y});
  EXPECT_EQ(s->actions.range_start, make_hour_minute(8, 45)) << "the start a quarter before the end";
  release({box.left + 2, at(12).y});
  EXPECT_EQ(day(kAnn, kToday), "08:45/1, 10:00/4");
  add(kAppointments, 15, 0, 4, "Tea");
  // The item was added straight to the book, so the view has to reload before its layout holds a
  // box for 15:00.
  desk.send(view, MSG_DAILY_RELOAD, 0, 0);
  desk.settle();
  box = box_at(15);
  press({box.left + 2, box.bottom - 3});
  ASSERT_EQ(s->drag.mode, kDailyDragEnd);
  move({box.left + 2, at(15, 15).y});
  move({box.left + 2, at(14).y});
  EXPECT_EQ(s->actions.range_end, make_hour_minute(15, 15)) << "the end a quarter after the start";
  EXPECT_EQ(desk.text(win::GetDlgItem(view, 613)), "15:00-15:15");
  release({box.left + 2, at(14).y});
  EXPECT_EQ(day(kAnn, kToday), "08:45/1, 10:00/4, 15:00/1");
}

// The one-hour breakfast is pushed against both ends of the day. It must stop at 23:00 to 24:00
// and at 0:00 to 1:00, with neither end cut off, while the grid scrolls along under a pointer that
// stays at its edge.
TEST_F(DailyDrag, AMovePastTheDaysEndsKeepsItsLength) {
  open();
  const win::RECT box = box_at(8);
  const win::POINT bar{box.left + 2, box.top + 10};
  press(bar);
  ASSERT_EQ(s->drag.mode, kDailyDragMove);
  // The pointer held at the grid's last row: the grid scrolls on until the day's end is in sight.
  for (int i = 0; i < 30 && s->actions.range_end != make_hour_minute(24, 0); ++i)
    move({bar.x + i % 2, s->appointments.rect.bottom - 2});
  EXPECT_EQ(s->actions.range_start, make_hour_minute(23, 0));
  EXPECT_EQ(s->actions.range_end, make_hour_minute(24, 0));
  // Counted in quarters: a row is four of them, and the last visible one must reach 96, which is
  // 24:00.
  EXPECT_GE(s->first_hour * 4 + s->shown_rows * 4, 96) << "the end in sight";
  // The pointer swings by one pixel so that each move differs from the one before, and the limit
  // of 30 ends the loop if the range never arrives.
  for (int i = 0; i < 30 && s->actions.range_start != 0; ++i) move({bar.x + i % 2, s->appointments.rect.top + 1});
  EXPECT_EQ(s->actions.range_start, make_hour_minute(0, 0));
  EXPECT_EQ(s->actions.range_end, make_hour_minute(1, 0));
  EXPECT_EQ(s->first_hour, 0);
  release({bar.x, s->appointments.rect.top + 1});
  EXPECT_EQ(s->drag.last_move, MoveResult::kMoved);
  EXPECT_EQ(day(kAnn, kToday), "00:00/4, 10:00/4");
}

TEST_F(DailyDrag, TheBandStandsInvertedOverTheGridWhileTheItemMoves) {
  open();
  const win::RECT box = box_at(8);
  const win::POINT grid{box.left + 100, at(13, 30).y};  // empty grid, away from the band
  const win::POINT in_band{box.left + 100, at(12, 30).y};
  // Both colours are taken before the press, since they are compared with the same pixels during
  // the drag.
  const win::COLORREF grid_colour = desk.screen().pixel(grid.x, grid.y);
  const win::COLORREF band_colour = desk.screen().pixel(in_band.x, in_band.y);
  const win::POINT bar{box.left + 2, box.top + 10};
  press(bar);
  // 80 pixels are four hourly rows, so breakfast goes from 8:00 to 12:00. The sample at 12:30 then
  // lies within the band and the one at 13:30 outside it.
  move({bar.x, bar.y + 80});
  move({bar.x + 1, bar.y + 80});  // 12:00 to 13:00
  ASSERT_EQ(s->actions.range_start, make_hour_minute(12, 0));
  EXPECT_EQ(desk.screen().pixel(grid.x, grid.y), grid_colour) << "the grid stays drawn under the drag";
  EXPECT_EQ(desk.screen().pixel(in_band.x, in_band.y), band_colour ^ 0xFFFFFFu) << "the band is inverted";
  release({bar.x + 1, bar.y + 80});
  EXPECT_EQ(day(kAnn, kToday), "10:00/4, 12:00/4");
}

// Three sweeps: down over free time opens the editor with the range preset, up does nothing and
// must give the mouse capture back, and one that touches an appointment brings a menu instead of
// the editor.
TEST_F(DailyDrag, ASweepOverEmptyTimeAddsThereAndOverAnAppointmentOffersTheMenu) {
  open();
  drag(at(13), at(14, 30));
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().rfind("edit GetApptDlg", 0), 0u) << asked.back();
  const ItemRecord& preset = session.edit.item.record;
  EXPECT_EQ(preset.start_hour, 13);
  EXPECT_EQ(preset.duration, 6) << "13:00 to 14:30";
  EXPECT_TRUE(host.editor.preset_entry);
  // The count so far is kept, so that the later checks can show that no further dialog was opened.
  const std::size_t edits = asked.size();
  drag(at(12), at(11));  // upwards: nothing
  EXPECT_EQ(asked.size(), edits);
  EXPECT_FALSE(win::GetCapture());

  // 9:30 to 10:30 overlaps the first half of the 10:00 meeting. The release is sent directly,
  // without the settle of the helper, and the popup is looked for at once.
  press(at(9, 30));
  move(at(10, 15));
  desk.release(view, at(10, 30));
  win::HWND pop = desk.find(win::kPopupMenuClass, nullptr);
  ASSERT_TRUE(pop) << "the range meets the meeting";
  // The popup window keeps its menu handle in a window word, from which the order of the commands
  // is read.
  win::HMENU menu = win::HMENU(win::GetWindowWord(pop, win::kPopupMenuWord));
  EXPECT_EQ(win::GetMenuItemID(menu, 0), static_cast<win::UINT>(kViewCmdAddInRange));
  EXPECT_EQ(win::GetMenuItemID(menu, 1), static_cast<win::UINT>(kViewCmdDeleteInRange));
  desk.key(win::VK_ESCAPE);
  desk.settle();
  EXPECT_EQ(asked.size(), edits);
  // Escape closes the menu without a command, but the swept range stays in the view's state.
  EXPECT_EQ(s->actions.range_start, make_hour_minute(9, 30));
  EXPECT_EQ(s->actions.range_end, make_hour_minute(10, 30));
}

// Each case carries an item of its own, because a drop takes it away from 6 March. The cells at
// the edges of a month grid belong to the neighbouring month: the last row of March holds 1 April,
// and the first cell of April is 30 March.
TEST_F(DailyDrag, DropsOnTheGridsCellsGoToTheirDaysInTheNeighbouringMonths) {
  struct Case {
    const char* name;
    int hour;  // of the item carried from 6 March
    int grid, row, column;
    DosDate to;
  } cases[] = {
      {"a trailing cell of March", 8, kThisMonthGrid, 5, 2, make_date(1, 4, 2025)},
      {"a day of March", 12, kThisMonthGrid, 2, 5, make_date(14, 3, 2025)},
      {"a leading cell of April", 15, kNextMonthGrid, 0, 0, make_date(30, 3, 2025)},
  };
  add(kAppointments, 12, 0, 4, "Lunch");
  add(kAppointments, 15, 0, 4, "Tea");
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // After a drop the view stands on the target day, so it is sent back to 6 March before the
    // next box is looked up.
    desk.send(view, MSG_SET_DATE, 0, PACK_DATE(kToday));
    desk.settle();
    const win::RECT box = box_at(c.hour);
    drag({box.left + 30, box.top + 10}, cell(c.grid, c.row, c.column));
    // The hour is searched without its leading zero: "8:00/4" is found within "08:00/4". This
    // works as long as no item at 18:00 is in the same book.
    EXPECT_NE(day(kAnn, c.to).find(std::to_string(c.hour) + ":00/4"), std::string::npos) << day(kAnn, c.to);
    EXPECT_EQ(day(kAnn, kToday).find(std::to_string(c.hour) + ":00"), std::string::npos);
    EXPECT_EQ(session.client.selected_date, c.to) << "the view follows the item";
  }
}

// The banner's drop takes its day from the picker. No answer and a day that the books don't cover
// both leave breakfast in place, so the first box serves for all three drags to the banner.
TEST_F(DailyDrag, TheBannerPicksTheDayAndTheTrashDeletes) {
  open();
  const win::RECT box = box_at(8);
  const win::POINT body{box.left + 30, box.top + 10};
  picked.reset();
  drag(body, middle(150));
  EXPECT_EQ(day(kAnn, kToday), "08:00/4, 10:00/4") << "the picker cancelled";
  picked = make_date(1, 1, 2300);
  drag(body, middle(150));
  EXPECT_EQ(day(kAnn, kToday), "08:00/4, 10:00/4") << "a day outside the installed range";
  picked = make_date(20, 3, 2025);
  drag(body, middle(150));
  EXPECT_EQ(day(kAnn, make_date(20, 3, 2025)), "08:00/4");
  // The view has followed the item to 20 March, so its box is read again from the new layout
  // before the drag to the trash.
  const win::RECT moved = box_at(8);
  drag({moved.left + 30, moved.top + 10}, middle(2810));
  EXPECT_EQ(day(kAnn, make_date(20, 3, 2025)), "") << "dropped on the trash, deleted unasked";
}

TEST_F(DailyDrag, ShiftCopiesAndAnothersItemStays) {
  open();
  const win::RECT box = box_at(8);
  press({box.left + 30, box.top + 10});
  // Shift goes down only after the press and is held until after the release, so it is the key's
  // state during the drag that makes the copy.
  desk.key_down(win::VK_SHIFT);
  move(cell(kThisMonthGrid, 2, 5));
  release(cell(kThisMonthGrid, 2, 5));
  desk.key_up(win::VK_SHIFT);
  EXPECT_EQ(day(kAnn, make_date(14, 3, 2025)), "08:00/4");
  EXPECT_EQ(day(kAnn, kToday), "08:00/4, 10:00/4") << "the original stays";

  // The day is set again so that the meeting's box is read from the layout of 6 March, whatever
  // day the copy left on show.
  desk.send(view, MSG_SET_DATE, 0, PACK_DATE(kToday));
  desk.settle();
  const win::RECT meeting = box_at(10);
  press({meeting.left + 30, meeting.top + 10});
  // Ann is only a guest at this meeting, so the press still takes the body but adds the fixed bit.
  // Both her book and the owner's are read after the release, because the meeting is listed in
  // each.
  EXPECT_EQ(s->drag.mode, kDailyDragBody | kDailyDragFixed);
  move(cell(kThisMonthGrid, 2, 5));
  EXPECT_EQ(s->drag.cursor, s->drag.cursors.none) << "no drop for another's item on a grid";
  release(cell(kThisMonthGrid, 2, 5));
  EXPECT_EQ(day(kAnn, kToday), "08:00/4, 10:00/4");
  EXPECT_EQ(day(kOwner, kToday), "10:00/4");
}

// The vacation covers 6 to 8 March and is taken by its part on the 6th. The drop on the 14th has
// to carry all three days, giving 14 to 16 March.
TEST_F(DailyDrag, AVacationDroppedOnAnotherDayMovesWhole) {
  const std::string text = "Away";
  NewDayMark mark;
  mark.owner = kAnn;
  mark.first = kToday;
  mark.last = make_date(8, 3, 2025);
  mark.kind = kMarkDayMark | kMarkVacation;
  mark.description = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  // The result counts the days written: the 6th, the 7th and the 8th.
  ASSERT_EQ(save_day_mark(session, mark), 3);
  open();
  // The mark is looked up by its flag, as it has no hour of its own that would tell it from an
  // ordinary item.
  int index = -1;
  for (int i = 0; i < s->appointments.list.size(); ++i)
    if (s->appointments.list[i].flags & kItemDayMark) index = i;
  ASSERT_GE(index, 0);
  const win::RECT box = s->layout.box[index];
  drag({box.left + 30, box.top + 5}, cell(kThisMonthGrid, 2, 5));  // 14 March
  EXPECT_EQ(s->drag.last_move, MoveResult::kMoved);
  std::string days;
  for (int d = 6; d <= 17; ++d)
    days += day(kAnn, make_date(d, 3, 2025)).find("00:00/95") == std::string::npos ? '.' : 'V';
  // One character for each day from the 6th to the 17th, V where the book lists "00:00/95". The
  // eight dots are the 6th to the 13th, so the old days must be empty too.
  EXPECT_EQ(days, "........VVV.") << "the three days, from the 14th";
}

// The 47 quarter-hour items are spread over the hours by i % 24, so that they fill the 14th before
// the drop. The refused move must not have taken breakfast out of its old day.
TEST_F(DailyDrag, ADropOnAFullDayLeavesTheItemWhereItWas) {
  const DosDate full = make_date(14, 3, 2025);
  for (int i = 0; i < 47; ++i)
    ASSERT_GE(mrv::testing::put_plain_item(session, {.owner = kAnn, .date = full, .hour = i % 24, .quarters = 1},
                                           "Slot " + std::to_string(i))
                  .position,
              0)
        << i;
  open();
  const win::RECT box = box_at(8);
  // Answers are queued beforehand so that messages raised by the refused drop don't hold up the
  // test.
  ui.message_answers = {kKeyOk, kKeyOk};
  drag({box.left + 30, box.top + 10}, cell(kThisMonthGrid, 2, 5));
  EXPECT_NE(s->drag.last_move, MoveResult::kMoved);
  EXPECT_EQ(day(kAnn, kToday), "08:00/4, 10:00/4") << "the breakfast stays";
}

// Ann owns this appointment and Bob is its guest, so a move changes both books. The question is
// cancelled first and accepted on the second drag, and Bob's book shows that the guests follow the
// answer.
TEST_F(DailyDrag, AGroupAppointmentAsksBeforeItMoves) {
  session.client.current_user = kAnn;
  mrv::testing::put_new_appointment(session, kAnn, kToday, mrv::testing::set_of({kBob}), {}, "Planning");
  // The hour is set in the edit buffer before the save, and the buffer is emptied afterwards so
  // that nothing of it is left when the view opens.
  session.edit.item.record.start_hour = 14;
  ASSERT_TRUE(SAVE_ITEM(session));
  session.edit = EditBuffer{};
  open();
  const win::RECT box = box_at(14);
  const win::POINT from{box.left + 30, box.top + 10};
  press(from);
  move(cell(kThisMonthGrid, 2, 5));
  EXPECT_EQ(s->drag.cursor, s->drag.cursors.group);
  ui.message_answers = {kKeyCancel};
  release(cell(kThisMonthGrid, 2, 5));
  EXPECT_EQ(ui.events.back().text, "Move/Copy Group Appointment");
  EXPECT_NE(ui.events.back().second_line.find("To: 03/14/25"), std::string::npos) << ui.events.back().second_line;
  EXPECT_NE(day(kBob, kToday).find("14:00"), std::string::npos) << "Esc: nothing moves";
  ui.message_answers = {kKeyOk};
  // The cancelled drop left the item and its box in place, so the same starting point is still
  // good.
  drag(from, cell(kThisMonthGrid, 2, 5));
  for (int user : {kAnn, kBob}) EXPECT_NE(day(user, make_date(14, 3, 2025)).find("14:00"), std::string::npos) << user;
  EXPECT_EQ(day(kBob, kToday).find("14:00"), std::string::npos);
}

}  // namespace
}  // namespace mrv::views
