/*
 * Runs the view's timer on the fixture's simulated desktop: ticks() moves the time on by periods
 * of 125 ms and lets the messages run, while the instance's clock gives the date and time the view
 * will read. The checks look at the controls' text, the session's day and the trash animation's
 * frame. The last two tests turn to the pane labels and the tool buttons.
 */
#include "store/users/namestr_file.h"
#include "win/views/daily/daily_timer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_tool_bar.h"
#include "win/views/daily/daily_view_fixture.h"
#include "win/views/trash/trash_animation.h"

namespace mrv::views {
namespace {

using mrv::testing::make_date;

class DailyTimer : public testing::DailyWindow {
 public:
  void ticks(int n) {
    desk.advance(static_cast<win::DWORD>(n) * 125);
    desk.settle();
  }
};

TEST_F(DailyTimer, TheFirstTickShowsTheClockAndEveryPollReadsItAgain) {
  open();
  EXPECT_EQ(text_of(58), " 9:00");
  EXPECT_EQ(text_of(67), "Mar 6, 2025");
  // The time is given from its smallest part up to the hour: {0, 0, 30, 9} is 9:30.
  inst.main.clock.set({{0, 0, 30, 9}, kToday});
  // The first tick left the count at 75, so the next poll comes on the 76th tick after it: 70 are
  // too few, 80 are enough.
  ticks(kPollTicks - 5);
  EXPECT_EQ(text_of(58), " 9:00") << "before the poll";
  ticks(10);
  EXPECT_EQ(text_of(58), " 9:30");
  inst.main.clock.set({{0, 0, 45, 9}, kToday});
  win::SendMessage(view, 1076, 1, 0);  // the activity refresh reads it at once
  EXPECT_EQ(text_of(58), " 9:45");
}

TEST_F(DailyTimer, AClockPastMidnightMovesTheViewToTheNewToday) {
  add(kAppointments, march(7), 10, 0, 4, "Friday");
  open();
  // The view is taken off today first, so the move to 7 March can be told from standing still.
  SET_DAILY_DATE(*s, march(20));
  inst.main.clock.set({{0, 0, 1, 0}, march(7)});
  ticks(kPollTicks + 2);
  EXPECT_EQ(today, march(7));
  EXPECT_EQ(session.client.selected_date, march(7));
  EXPECT_EQ(text_of(67), "Mar 7, 2025");
  EXPECT_EQ(text_of(58), " 0:01");
  EXPECT_EQ(s->appointments.list.size(), 1);
}

TEST_F(DailyTimer, AClientSuspendedToTheSameDayOfALaterMonthTakesTheNewDate) {
  open();
  // A comparison of the day of the month alone would take 6 April for 6 March and miss the change.
  inst.main.clock.set({{0, 0, 30, 9}, make_date(6, 4, 2025)});  // a month on, the same day of the month
  ticks(kPollTicks + 2);
  EXPECT_EQ(today, make_date(6, 4, 2025));
  EXPECT_EQ(session.client.selected_date, make_date(6, 4, 2025));
}

TEST_F(DailyTimer, TheTrashPlaysOneFrameATickAndRestsAfterTheRun) {
  open();
  ASSERT_GT(s->trash.count, 0) << "the trash pictures of DeleteMovieNumber 1";
  START_TRASH_ANIMATION(s->trash, win::HINSTANCE{});
  ticks(5);
  EXPECT_TRUE(s->trash.running);
  EXPECT_EQ(s->trash.current, 5u);
  ticks(20);  // 17 frames and the end
  EXPECT_FALSE(s->trash.running);
}

TEST_F(DailyTimer, TheLabelsFollowTheirSwitchesAndAClickTurnsThemOver) {
  // The e-note is not marked as new, so it is missing while the pane lists new ones and appears
  // once 404 turns to the day's e-notes.
  add(kENotes, kToday, 0, 0, 0, "Printer moved");
  session.day_list.task_range = true;
  open();
  EXPECT_EQ(text_of(304), "Due ");
  EXPECT_EQ(text_of(404), "Active");
  EXPECT_EQ(s->messages.list.size(), 0) << "only the new e-notes";
  command(404);
  EXPECT_EQ(text_of(404), "Today");
  EXPECT_EQ(s->messages.list.size(), 1) << "the day's e-notes";
  EXPECT_EQ(s->active_pane, kPaneMessages);
  command(304);
  EXPECT_EQ(text_of(304), "Today");
  EXPECT_FALSE(session.day_list.task_range);
  EXPECT_EQ(s->active_pane, kPaneTasks);
  command(304);
  EXPECT_EQ(text_of(304), "Due ");
}

TEST_F(DailyTimer, TheToolButtonsShowTheirPicturesAndTheSwitchedOffAccessoriesAreHidden) {
  session.directory.header.options_c = kOptionNamboxOff | kOptionZapchatOff;
  open();
  for (int id = 2801; id <= 2809; ++id) {
    const bool shown = id != 2803 && id != 2805;
    EXPECT_EQ(win::IsWindowVisible(win::GetDlgItem(view, id)) != 0, shown) << id;
    if (shown) {
      EXPECT_NE(std::find(painted_tools.begin(), painted_tools.end(), id), painted_tools.end()) << id;
      const win::RECT r = rect_of(id);
      // The expected blue part is the button's own number, RGB(0, 128, 4) for 2804, so a picture
      // painted on the wrong button is noticed.
      EXPECT_EQ(pixel(r.left + 20, r.top + 20), win::RGB(0, 128, id - 2800)) << id;
    }
  }
}

}  // namespace
}  // namespace mrv::views
