// The weekly view's mouse on the first user's week (6 March 2025, a Thursday, in column 3): the hit test's
// zones, the guests' refusals at the press, marking a range, the handles that never let the times cross, the
// status line's texts during a drag, and a meeting carried to another day with its guest (Enter and Esc at the
// question), read back from both books.
#include "win/views/weekly/weekly_press.h"

#include <gtest/gtest.h>

#include "platform/win/core/focus.h"
#include "store/books/book_reader.h"
#include "store/items/save_item.h"
#include "tests/new_appointment.h"
#include "win/views/weekly/weekly_view_fixture.h"

namespace mrv::views {
namespace {

// Drives the view by real mouse messages through desk, on user 1's week with user 2 added as the
// guest for meetings. The top hour is fixed at 7 since at() counts its pixels from 7:00. Each step
// settles the messages before the test looks at the state.
class WeeklyPress : public testing::WeeklyWindow {
 public:
  WeeklyPress() {
    add_user(2);
    host.top_hour = 7;
  }
  bool shown(int id) { return win::IsWindowVisible(win::GetDlgItem(view, id)) != 0; }
  // Returns -1 when no item starts in that hour, so box_of needs one that does.
  int index_at_hour(int column, int hour) {
    for (int i = 0; i < s->columns[column].list.size(); ++i)
      if (s->columns[column].list[i].start_hour == hour) return i;
    return -1;
  }
  // The boxes are filled in while the column is painted and emptied when it is read again, so a
  // box must be fetched after the view has settled, and again after a drop that reloads.
  win::RECT box_of(int column, int hour) { return s->columns[column].layout.box[index_at_hour(column, hour)]; }
  // The point of the grid in column c at the hour and minutes (hourly rows of 20 pixels from 7:00).
  win::POINT at(int c, int hour, int minute = 0) {
    const win::RECT& r = s->placed.columns[c].day;
    // The grid starts a pixel above the day control, and the last 1 puts the point inside the row.
    // For 9:30 the offset is 2 * 20 + 30 * 20 / 60 = 50, which gives r.top + 50.
    return {r.left + 40, r.top - 1 + (hour - 7) * 20 + minute * 20 / 60 + 1};
  }
  void press(win::POINT p) {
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
  // Passes through the midpoint before the target, so the view gets an intermediate move as it
  // would from a hand.
  void drag(win::POINT from, win::POINT to) {
    desk.advance(1000);  // not a double click with the press before
    press(from);
    move({(from.x + to.x) / 2, (from.y + to.y) / 2});
    move(to);
    release(to);
  }
  // "hh:mm text" of the user's live appointments of the day.
  std::string day(int user, const DosDate& date) {
    DayList list;
    const std::uint16_t intl = session.intl.intl_flags;
    // Without this flag the list could run on into later days; the old flags are put back after
    // the load so the view's own reading is not changed.
    session.intl.intl_flags |= kIntlLookAheadOff;  // the day alone
    LOAD_ITEM_LIST(session, list, user, date, 96, kAppointments);
    session.intl.intl_flags = intl;
    std::string shown_day;
    for (int i = 0; i < list.size(); ++i) {
      if (list[i].flags & kItemNotice) continue;
      char t[8];
      std::snprintf(t, sizeof t, "%02d:%02d", list[i].start_hour, list[i].start_minute);
      shown_day += std::string(shown_day.empty() ? "" : ", ") + t;
    }
    return shown_day;
  }
  // User 1 books the meeting and user 2 is its guest, so both books hold it. The hour is set after
  // the helper has filled the edit buffer, and the buffer is emptied again so later edits start
  // fresh.
  void meeting_with_guest(const DosDate& date, int hour) {
    mrv::testing::put_new_appointment(session, 1, date, mrv::testing::set_of({2}), {}, "Planning");
    session.edit.item.record.start_hour = static_cast<std::uint8_t>(hour);
    ASSERT_TRUE(SAVE_ITEM(session));
    session.edit = EditBuffer{};
  }
};

// The first item lasts 8 quarters, 40 pixels at 20 per hour, so top + 20 falls in the middle of
// its handle. The second lasts one quarter, 5 pixels, and must answer as body even at its left
// edge.
TEST_F(WeeklyPress, TheZonesOfAHit) {
  add(kToday, 9, 0, 8, "Weekly planning");
  add(kToday, 14, 0, 1, "Call");  // a quarter hour: lower than a row
  open();
  const win::RECT big = box_of(3, 9), low = box_of(3, 14);
  struct Case {
    const char* name;
    win::POINT p;
    int hit;
  } cases[] = {
      {"handle top", {big.left + 2, big.top + 2}, kWeeklyHitDay | kWeeklyHitItem | kWeeklyHitTop},
      {"handle middle", {big.left + 2, big.top + 20}, kWeeklyHitDay | kWeeklyHitItem | kWeeklyHitMiddle},
      {"handle bottom", {big.left + 2, big.bottom - 3}, kWeeklyHitDay | kWeeklyHitItem | kWeeklyHitBottom},
      {"body", {big.left + 30, big.top + 20}, kWeeklyHitDay | kWeeklyHitItem},
      {"a box under one row has no handle", {low.left + 2, low.top + 2}, kWeeklyHitDay | kWeeklyHitItem},
      {"empty grid", at(3, 18), kWeeklyHitDay},
      {"time column", {20, at(3, 9).y}, kWeeklyHitDay},
      {"the tool bar's place", {20, 2}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(WEEKLY_HIT_TEST(*s, c.p), c.hit) << c.name;
  // Column 0 is Monday 3 March, so a hit in column 1 must also move the session's date to the 4th,
  // though no item is there.
  EXPECT_EQ(WEEKLY_HIT_TEST(*s, at(1, 18)), kWeeklyHitDay);
  EXPECT_EQ(s->selected_column, 1) << "the column under the point is selected";
  EXPECT_EQ(session.client.selected_date, march(4));
}

// Every case holds 0x0002, without which the column would load no appointments and box_of would
// find nothing. A refusal shows as a new message event with no drag begun; an accepted press
// leaves a drag mode set.
TEST_F(WeeklyPress, GuestsAreRefusedAtThePressByRight) {
  add(kToday, 9, 0, 4, "Weekly planning");
  struct Case {
    const char* name;
    std::uint16_t rights;
    bool on_item;
    bool refused;
  } cases[] = {
      {"empty grid without 0x40", 0x0002, false, true},
      {"an item without 0x40", 0x0002, true, false},
      {"empty grid with 0x40", 0x0042, false, false},
      {"an item with details withheld", 0x0052, true, true},
  };
  for (const auto& c : cases) {
    session.client.guest_access = true;
    session.client.guest_rights = c.rights;
    open();
    const win::RECT box = box_of(3, 9);
    const win::POINT p = c.on_item ? win::POINT{box.left + 30, box.top + 10} : at(3, 18);
    const std::size_t before = ui.events.size();
    press(p);
    EXPECT_EQ(ui.events.size() > before, c.refused) << c.name;
    EXPECT_EQ(s->drag.mode != 0, !c.refused) << c.name;
    // The drag is ended while the guest's rights still hold, and only then is the guest access
    // taken away for the next case.
    release(p);
    session.client.guest_access = false;
  }
}

TEST_F(WeeklyPress, MarkingDownwardsAddsAnAppointmentThereUpwardsNothing) {
  open();
  // From 10:00 to 12:30 is 150 minutes, which the preset must carry as 10 quarter hours.
  drag(at(3, 10), at(3, 12, 30));
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0], "GetApptDlg 1038 1 new") << "the view preset the time";
  const ItemRecord& preset = session.edit.item.record;
  EXPECT_EQ(preset.date, kToday);
  EXPECT_EQ(preset.start_hour, 10);
  EXPECT_EQ(preset.duration, 10) << "10:00 to 12:30";
  EXPECT_TRUE(editor.preset_entry);
  // The list of edits still holds only the first one, and the free capture shows that the refused
  // mark also ended its drag.
  drag(at(3, 12), at(3, 10));
  EXPECT_EQ(edits.size(), 1u);
  EXPECT_FALSE(win::GetCapture());
}

TEST_F(WeeklyPress, TheHandlesNeverLetTheTimesCross) {
  add(kToday, 9, 0, 4, "Weekly planning");
  open();
  win::RECT box = box_of(3, 9);
  // Three pixels above the bottom lies in the lower handle of the one hour box, so this press
  // takes the end, 10:00.
  press({box.left + 2, box.bottom - 3});  // the end
  ASSERT_EQ(s->drag.mode, kDragEnd);
  // The pointer goes to 8:00, an hour before the start, and the end must stay at 10:00 instead of
  // following it.
  move({box.left + 2, at(3, 8).y});
  EXPECT_EQ(s->drag.start, make_hour_minute(9, 0));
  EXPECT_EQ(s->drag.end, make_hour_minute(10, 0)) << "the end stays after the start";
  move({box.left + 2, at(3, 11).y});
  EXPECT_EQ(s->drag.end, make_hour_minute(11, 0));
  EXPECT_TRUE(shown(613));
  EXPECT_EQ(text_of(613), "9:00 - 11:00");
  EXPECT_EQ(text_of(611), "Originator:USER 1");
  release({box.left + 2, at(3, 11).y});
  EXPECT_EQ(day(1, kToday), "09:00");
  EXPECT_EQ(s->columns[3].list[index_at_hour(3, 9)].duration, 8) << "9:00 to 11:00";
  EXPECT_FALSE(shown(613));
  EXPECT_TRUE(shown(604));
  // The drop made the item two hours long and its column was read again, so the old box no longer
  // fits.
  box = box_of(3, 9);
  press({box.left + 2, box.top + 2});  // the start
  ASSERT_EQ(s->drag.mode, kDragStart);
  // Noon lies past the end at 11:00, so the start keeps its 9:00 and the release leaves the item
  // as it was.
  move({box.left + 2, at(3, 12).y});
  EXPECT_EQ(s->drag.start, make_hour_minute(9, 0)) << "the start stays before the end";
  release({box.left + 2, at(3, 12).y});
  EXPECT_EQ(day(1, kToday), "09:00");
}

TEST_F(WeeklyPress, AMeetingCarriedToAnotherDayAsksFirst) {
  meeting_with_guest(march(3), 9);
  open();
  const win::RECT box = box_of(0, 9);
  const win::POINT from{box.left + 30, box.top + 10};
  // Column 4 is Friday 7 March; the same height keeps the hour, so only the day changes.
  const win::POINT to{s->placed.columns[4].day.left + 30, from.y};
  // The answer is queued before the drag because the question comes up during the release.
  ui.message_answers = {kKeyCancel};
  drag(from, to);
  EXPECT_EQ(ui.events.back().text, "Move/Copy Group Appointment");
  EXPECT_NE(ui.events.back().second_line.find("To: 03/07/25"), std::string::npos) << ui.events.back().second_line;
  EXPECT_EQ(day(2, march(3)), "09:00") << "Esc: nothing moves";
  EXPECT_EQ(day(2, march(7)), "");
  ui.message_answers = {kKeyOk};
  drag(from, to);
  EXPECT_EQ(s->last_move, MoveResult::kMoved);
  // A group move has to reach the guest's book as well as the owner's, with nothing left behind on
  // the 3rd in either.
  for (int user : {1, 2}) {
    EXPECT_EQ(day(user, march(3)), "") << user;
    EXPECT_EQ(day(user, march(7)), "09:00") << user;
  }
  EXPECT_EQ(session.client.selected_date, march(7)) << "the view goes to the new day";
  // The new day becomes the first column, not column 4 of the week that began on the 3rd.
  EXPECT_EQ(s->first_date, march(7));
}

TEST_F(WeeklyPress, AnotherUsersItemIsNotMoved) {
  meeting_with_guest(march(3), 9);
  session.client.current_user = 2;  // the guest's own view of the meeting
  open();
  const win::RECT box = box_of(0, 9);
  press({box.left + 30, box.top + 10});
  // The press is accepted, since the item can still be selected and opened, but the fixed bit
  // keeps the drag from changing its day.
  EXPECT_EQ(s->drag.mode, kDragBody | kDragFixed);
  const win::POINT to{s->placed.columns[4].day.left + 30, box.top + 10};
  move(to);
  EXPECT_EQ(s->drag.new_date, march(3)) << "the box does not follow the columns";
  release(to);
  EXPECT_EQ(day(2, march(3)), "09:00");
  EXPECT_EQ(day(2, march(7)), "");
  // The session goes back to user 1, the one the fixture's other helpers work with.
  session.client.current_user = 1;
}

}  // namespace
}  // namespace mrv::views
