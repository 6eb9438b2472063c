/*
 * Drives an open daily view through commands, posted messages and mouse clicks, then checks the
 * session's selected date, the control texts, the loaded lists and the number of beeps. The
 * fixture stands in for the user: typed_date is the answer to the date question, asked_dates
 * records what the question opened with, and title_loads counts loads of a month's titles. Posted
 * messages take effect at desk.settle(), so checks come after it.
 */
#include "win/views/daily/daily_navigator_block.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "store/base/text_format.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_view_fixture.h"
#include "win/views/month_grid/packed_date.h"

namespace mrv::views {
namespace {

using mrv::testing::make_date;

class DailyDates : public testing::DailyWindow {};

// The day is cut to the new month's length: a month on from 31 January 2025 gives 28 February.
// December carries into the next year, and a year back from 6 March 2025 leaves the installed
// range, so it beeps and the date stays.
TEST_F(DailyDates, TheDateCommandsStepFromTheSelectedDate) {
  struct Case {
    const char* name;
    DosDate from;
    // A negative number is sent as a notification of this month's grid, with the command in the
    // high word of lParam, instead of as a button's command.
    int command;
    DosDate want;
    bool beep;
  } cases[] = {
      {"month on from 31 January", make_date(31, 1, 2025), 508, make_date(28, 2, 2025), false},
      {"month back from 31 March", make_date(31, 3, 2025), 507, make_date(28, 2, 2025), false},
      {"month on in December", make_date(15, 12, 2025), 508, make_date(15, 1, 2026), false},
      {"year on", make_date(28, 2, 2025), 153, make_date(28, 2, 2026), false},
      {"year back before the range", make_date(6, 3, 2025), 154, make_date(6, 3, 2025), true},
      {"next day", make_date(31, 3, 2025), 511, make_date(1, 4, 2025), false},
      {"previous day", make_date(1, 3, 2025), 510, make_date(28, 2, 2025), false},
      {"today", make_date(1, 4, 2025), 67, kToday, false},
      {"the grid's key for the next month", make_date(31, 1, 2025), -508, make_date(28, 2, 2025), false},
  };
  open();
  for (const auto& c : cases) {
    SET_DAILY_DATE(*s, c.from);
    // Read after the start date is set, so that a beep from that step would not count against the
    // command.
    const int before = beeps();
    if (c.command < 0) command(kThisMonthGrid, win::MAKELONG(0, -c.command));
    else command(c.command);
    EXPECT_EQ(session.client.selected_date, c.want) << c.name;
    EXPECT_EQ(beeps(), before + (c.beep ? 1 : 0)) << c.name;
  }
}

TEST_F(DailyDates, ADateOfTheMonthShownOnlyMovesTheMarkAnotherFillsTheBlock) {
  add(kAppointments, march(20), 10, 0, 4, "Dentist");
  open();
  EXPECT_EQ(text_of(162), "Mar 2025");
  EXPECT_EQ(text_of(250), "Apr 2025");
  EXPECT_EQ(text_of(150), "Mar 6, 2025");
  // Taken after open(), which has loaded titles itself; from here a step within March must add
  // none and the step to April exactly one.
  const int loads = title_loads;
  SET_DAILY_DATE(*s, march(20));
  EXPECT_EQ(title_loads, loads) << "the month's titles stay";
  EXPECT_EQ(text_of(150), "Mar 20, 2025");
  EXPECT_EQ(s->appointments.list.size(), 1) << "the panes load the new day";
  SET_DAILY_DATE(*s, make_date(2, 4, 2025));
  EXPECT_EQ(title_loads, loads + 1);
  EXPECT_EQ(text_of(162), "Apr 2025");
  EXPECT_EQ(text_of(250), "May 2025");
  // The dentist's entry of 20 March is gone: the load replaces the list and does not add to it.
  EXPECT_EQ(s->appointments.list.size(), 0);
}

TEST_F(DailyDates, AClickOnAGridDayGoesToIt) {
  add(kAppointments, march(20), 10, 0, 4, "Dentist");
  open();
  // March 2025 begins on a Saturday: the 20th is in the fourth week, on Thursday; row 0 holds the letters.
  win::HWND grid = win::GetDlgItem(view, kThisMonthGrid);
  win::RECT r{};
  win::GetClientRect(grid, &r);
  const int w = r.right / 7, h = r.bottom / 7;
  // Row 1 holds just the 1st, so row 4 runs from Sunday the 16th to the 22nd, and column 4 is
  // Thursday the 20th. The half cell added puts the click in the middle.
  desk.click(grid, win::POINT{4 * w + w / 2, 4 * h + h / 2});
  desk.settle();
  EXPECT_EQ(session.client.selected_date, march(20));
  EXPECT_EQ(text_of(203), "1");
  // The next month's grid: its first cell of the second week is Sunday 6 April.
  win::HWND next = win::GetDlgItem(view, kNextMonthGrid);
  // April 2025 begins on a Tuesday, so row 2 starts with the 6th. The cell size measured on the
  // first grid is used again, which needs both grids to be equally large.
  desk.click(next, win::POINT{w / 2, 2 * h + h / 2});
  desk.settle();
  EXPECT_EQ(session.client.selected_date, make_date(6, 4, 2025));
  EXPECT_EQ(text_of(162), "Apr 2025");
}

TEST_F(DailyDates, ATypedDateIsAskedForWithTheSelectedDate) {
  open();
  struct Case {
    const char* name;
    std::optional<std::string> typed;
    DosDate want;
    int beeps;
  } cases[] = {
      {"a date", std::string("3/21/25"), march(21), 0},
      {"not a date", std::string("99/99/99"), march(21), 1},
      {"cancelled", std::nullopt, march(21), 0},
  };
  for (const auto& c : cases) {
    typed_date = c.typed;
    asked_dates.clear();
    // A copy of the date before the question, which the question must offer as its starting text.
    const DosDate shown = session.client.selected_date;
    const int before = beeps();
    win::PostMessage(view, MSG_TYPE_DATE, 0, 0);
    desk.settle();
    ASSERT_EQ(asked_dates.size(), 1u) << c.name;
    EXPECT_EQ(asked_dates[0], FORMAT_DATE_TEXT(session.intl, shown)) << c.name;
    EXPECT_EQ(session.client.selected_date, c.want) << c.name;
    EXPECT_EQ(beeps(), before + c.beeps) << c.name;
  }
  // The month grids' "Date..." command asks the same way.
  typed_date = "3/25/25";
  asked_dates.clear();
  // 512 posts MSG_TYPE_DATE to the view, so it must end in the same single question.
  command(512);
  EXPECT_EQ(asked_dates.size(), 1u);
  EXPECT_EQ(session.client.selected_date, march(25));
}

TEST_F(DailyDates, TheBannerPicksTheDateInTheDatePicker) {
  std::vector<DosDate> opened_on;
  std::optional<DosDate> picked;
  // The picker returns whatever `picked` holds at the time of the call, which lets the loop change
  // the answer between cases.
  host.services.pick_date = [&](win::HWND, const DosDate& from) {
    opened_on.push_back(from);
    return picked;
  };
  open();
  struct Case {
    const char* name;
    std::optional<DosDate> picked;
    DosDate want;
    int beeps;
  } cases[] = {
      {"a day picked", march(25), march(25), 0},
      {"cancelled", std::nullopt, march(25), 0},
      {"a day past the installed range", make_date(1, 1, 2300), march(25), 1},
  };
  for (const Case& c : cases) {
    picked = c.picked;
    const DosDate shown = session.client.selected_date;
    const int before = beeps();
    asked_dates.clear();
    command(150);
    // The banner must use the picker and never fall back to the typed question.
    EXPECT_TRUE(asked_dates.empty()) << c.name << ": no typed date";
    ASSERT_FALSE(opened_on.empty()) << c.name;
    EXPECT_EQ(opened_on.back(), shown) << c.name;
    // A date from the picker passes the same range check as a stepped one: 1 January 2300 beeps
    // and 25 March stays.
    EXPECT_EQ(session.client.selected_date, c.want) << c.name;
    EXPECT_EQ(beeps(), before + c.beeps) << c.name;
  }
}

TEST_F(DailyDates, AForcedSetDateReloadsTheSameDay) {
  open();
  // Stored after open(), so the view's list does not hold it yet; just a fresh load can bring it
  // in.
  add(kAppointments, kToday, 10, 0, 4, "Late entry");
  win::SendMessage(view, MSG_SET_DATE, 0, PACK_DATE(kToday));
  EXPECT_EQ(s->appointments.list.size(), 0) << "the same date: nothing to load";
  // wParam 1 forces the reload, although the date is the same.
  win::SendMessage(view, MSG_SET_DATE, 1, PACK_DATE(kToday));
  EXPECT_EQ(s->appointments.list.size(), 1);
}

}  // namespace
}  // namespace mrv::views
