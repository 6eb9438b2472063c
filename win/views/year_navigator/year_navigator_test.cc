// The yearly navigator on the first user's book (today 6 March 2025): the cells of a month, the days a point
// gives (six and four day rows, the neighbouring months), the colours of a day, the day-of-year and week
// lines, the marks of a year read without touching the client's month table, and the dialog run by the mouse:
// one date, a range dragged forwards and backwards, Esc after a press, another year from the list.
#include "win/views/year_navigator/year_navigator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/base/texts.h"
#include "store/base/text_format.h"
#include "store/books/day_queries.h"
#include "store/books/day_titles.h"
#include "store/dates/calendar.h"
#include "tests/book_fixture.h"
#include "win/views/year_navigator/year_navigator_resources.h"

namespace mrv::views {
namespace {

using mrv::testing::make_date;

constexpr win::RECT kArea{10, 50, 150, 210};  // 20 × 20 cells

win::POINT cell_middle(const win::RECT& area, int cell) {
  const win::RECT r = YEAR_CELL_RECT(area, cell);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(YearNavigatorCells, TheNameRowTheWeekdaysAndSixRowsOfDaysShareTheirEdges) {
  struct Case {
    int cell;
    win::RECT want;
  } cases[] = {
      {0, {10, 50, 150, 70}},    // the month's name over the whole width
      {1, {10, 70, 31, 91}},     // Sunday's name
      {7, {130, 70, 151, 91}},   // Saturday's
      {8, {10, 90, 31, 111}},    // the first day cell
      {49, {130, 190, 151, 211}},  // the last
  };
  for (const Case& c : cases) {
    const win::RECT r = YEAR_CELL_RECT(kArea, c.cell);
    EXPECT_EQ(r.left, c.want.left) << c.cell;
    EXPECT_EQ(r.top, c.want.top) << c.cell;
    EXPECT_EQ(r.right, c.want.right) << c.cell;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.cell;
  }
}

TEST(YearNavigatorCells, APointGivesItsDayAndTheNeighbouringMonthsAroundIt) {
  struct Case {
    const char* name;
    int year, month, cell;
    std::optional<DosDate> want;
  } cases[] = {
      // March 2025 begins on a Saturday: 31 days fill all six rows.
      {"the first of a Saturday month", 2025, 3, 8 + 6, make_date(1, 3, 2025)},
      {"its 31st in the sixth row", 2025, 3, 44, make_date(31, 3, 2025)},
      {"a leading cell", 2025, 3, 8, make_date(23, 2, 2025)},
      // February 2015 begins on a Sunday: 28 days in exactly four rows, the rest is March.
      {"the last of four rows", 2015, 2, 35, make_date(28, 2, 2015)},
      {"a trailing row", 2015, 2, 36, make_date(1, 3, 2015)},
      {"the weekday names", 2025, 3, 3, std::nullopt},
      {"the month's name", 2025, 3, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<DosDate> got = YEAR_AREA_DATE(kArea, c.year, c.month, cell_middle(kArea, c.cell));
    EXPECT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (got && c.want) EXPECT_EQ(*got, *c.want) << c.name;
  }
  EXPECT_FALSE(YEAR_AREA_DATE(kArea, 2025, 3, {kArea.right + 5, 100})) << "outside the area";
}

TEST(YearNavigatorLooks, TheMarksTodayAndThePickedDaysInTheirOrder) {
  constexpr win::COLORREF white = win::RGB(255, 255, 255), black = win::RGB(0, 0, 0);
  struct Case {
    const char* name;
    std::uint8_t flags;
    bool valid, today, picked;
    YearDayLook want;
  } cases[] = {
      {"a plain day", 0, true, false, false, {white, black}},
      {"a holiday", kMarkDayMark, true, false, false, {win::RGB(128, 128, 128), white}},
      {"a special day", kMarkDayMark | kMarkSpecialDay, true, false, false, {win::RGB(0, 255, 255), black}},
      {"a multi-day appointment", kMarkMultiDay, true, false, false, {win::RGB(255, 255, 0), black}},
      {"a vacation", kMarkDayMark | kMarkVacation, true, false, false, {win::RGB(0, 0, 255), win::RGB(192, 192, 0)}},
      {"a forced title", kMarkDayMark | kMarkForceTitle, true, false, false, {white, black}},
      {"a mark outside the range", kMarkDayMark, false, false, false, {white, black}},
      {"today over a mark", kMarkDayMark, true, true, false, {win::RGB(128, 0, 0), white}},
      {"the range over today", 0, true, true, true, {black, white}},
  };
  for (const Case& c : cases) EXPECT_EQ(YEAR_DAY_LOOK(c.flags, c.valid, c.today, c.picked), c.want) << c.name;
}

class YearNavigator : public mrv::testing::BookFixture {
 public:
  YearNavigator() {
    add_user(1);
    host.session = &session;
    host.today = &today;
    host.text = [](int n) { return std::string(text_by_number(n)); };
    host.read_today = [this] { today = session.clock.now().date; };
    state.host = &host;
    state.year = 2025;
  }
  ~YearNavigator() override {
    if (desk.running()) {
      if (dialog && win::IsWindow(dialog)) desk.post(dialog, win::WM_COMMAND, win::IDCANCEL, 0);
      desk.settle();
    }
  }
  // The dialog over a frame of a program of the desktop; the caller's dates in start and end.
  void run(bool range) {
    desk.start([this, range] {
      frame = win::CreateWindow("STATIC", "frame", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 800, 600, win::HWND{},
                                win::HMENU{}, module, 0);
      RUN_YEAR_NAVIGATOR(host, module, frame, &start, range ? &end : nullptr);
      ++closed;
      win::DestroyWindow(frame);
      return 0;
    });
    desk.settle();
    dialog = desk.find(nullptr, "Yearly Navigator");
    ASSERT_TRUE(dialog);
    s = year_navigator_state(dialog);
    ASSERT_TRUE(s);
  }
  // The middle of a day's cell in the dialog.
  win::POINT day(int month, int d) {
    const win::RECT& area = s->areas[static_cast<std::size_t>(month - 1)];
    DosDate first = make_date(1, month, s->year);
    return cell_middle(area, 8 + GET_WEEKDAY(first) + d - 1);
  }
  void press(win::POINT p) { desk.press(dialog, p); }
  void move(win::POINT p) { desk.move_mouse(dialog, p); }
  void release(win::POINT p) {
    desk.release(dialog, p);
    desk.settle();
  }

  DosDate today = kToday;
  NavigatorHost host;
  YearNavigatorState state;
  DosDate start{}, end{};
  int closed = 0;
  win::HeadlessDesktop desk;
  win::HINSTANCE module = win::add_program_module("YEARNAV", {&year_navigator_resources()});
  win::HWND frame, dialog;
  YearNavigatorState* s = nullptr;
};

TEST_F(YearNavigator, TheDayOfTheYearAndTheWeekFromTheFirstSunday) {
  struct Case {
    DosDate date;
    const char* day;
    const char* week;
  } cases[] = {
      {make_date(1, 1, 2025), "Day:\t1", "Week:\t0"},  // a Wednesday, before the first Sunday
      {make_date(5, 1, 2025), "Day:\t5", "Week:\t1"},
      {make_date(31, 12, 2024), "Day:\t366", "Week:\t52"},  // from Sunday 7 January
  };
  for (const Case& c : cases) {
    const auto lines = year_date_info(state, c.date);
    EXPECT_EQ(lines[0], "Date:\t" + FORMAT_DATE_TEXT(session.intl, c.date));
    EXPECT_EQ(lines[1], c.day);
    EXPECT_EQ(lines[2], c.week);
  }
}

TEST_F(YearNavigator, TheYearsMarksLeaveTheClientsMonthTableAsItWas) {
  for (int d : {29, 30, 31}) WRITE_DAY_TITLE(session, 1, make_date(d, 1, 2025), "Ski", kMarkDayMark | kMarkVacation);
  WRITE_DAY_TITLE(session, 1, make_date(25, 12, 2025), "Christmas", kMarkDayMark);
  WRITE_DAY_TITLE(session, 1, march(8), "Fair", kMarkDayMark | kMarkSpecialDay);
  LOAD_MONTH_DAY_TITLES(session, 1, kToday);
  const auto before = session.day_list.month_titles;
  LOAD_YEAR_MARKS(state);
  EXPECT_EQ(state.marks[0][31], kMarkDayMark | kMarkVacation) << "the 31st of the vacation too";
  EXPECT_EQ(state.marks[11][25], kMarkDayMark);
  EXPECT_EQ(state.marks[2][8], kMarkDayMark | kMarkSpecialDay);
  EXPECT_EQ(state.marks[2][9], 0);
  EXPECT_EQ(std::memcmp(&session.day_list.month_titles, &before, sizeof before), 0) << "March's table, not December's";
}

TEST_F(YearNavigator, OneDateIsPickedByAPressAndAReleaseOnIt) {
  run(false);
  EXPECT_EQ(s->year, 2025);
  EXPECT_EQ(win::SendDlgItemMessage(dialog, kYearCombo, win::CB_GETCOUNT, 0, 0), kLastListedYear - kFirstListedYear + 1);
  win::write_png(desk.picture(dialog), std::string(MRV_VIEWS_TEST_OUTPUT_DIR) + "/year_navigator.png");
  press(day(4, 10));
  release(day(4, 11));
  EXPECT_EQ(closed, 0) << "released on another day: the dialog stays, nothing picked";
  EXPECT_EQ(s->picked_start.year.get(), 0);
  press(day(4, 10));
  release(day(4, 10));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(start, make_date(10, 4, 2025));
}

// A range dragged from one day to another over 28 March: both months' days between them are marked while the
// button is held, and the release closes the dialog with the start first.
void drag_range(YearNavigator& t, int from_month, int from_day, int to_month, int to_day) {
  t.run(true);
  t.press(t.day(from_month, from_day));
  t.move(t.day(3, 28));
  t.move(t.day(to_month, to_day));
  t.desk.settle();
  EXPECT_TRUE(YEAR_DAY_PICKED(*t.s, 3, 31));
  EXPECT_TRUE(YEAR_DAY_PICKED(*t.s, 4, 1));
  EXPECT_FALSE(YEAR_DAY_PICKED(*t.s, 4, 6));
  EXPECT_FALSE(YEAR_DAY_PICKED(*t.s, 3, 19));
  t.release(t.day(to_month, to_day));
  EXPECT_EQ(t.closed, 1);
  EXPECT_EQ(t.start, make_date(20, 3, 2025));
  EXPECT_EQ(t.end, make_date(5, 4, 2025));
}

TEST_F(YearNavigator, ARangeDraggedForwards) { drag_range(*this, 3, 20, 4, 5); }
TEST_F(YearNavigator, ARangeDraggedBackwardsComesBackStartFirst) { drag_range(*this, 4, 5, 3, 20); }

TEST_F(YearNavigator, EscAfterAPressHandsBackThePressedDayAndTheListShowsAnotherYear) {
  start = kToday;
  run(false);
  desk.send(dialog, win::WM_COMMAND, kYearCombo, 0);  // nothing changed yet
  win::SendDlgItemMessage(dialog, kYearCombo, win::CB_SETCURSEL, 2026 - kFirstListedYear, 0);
  desk.send(dialog, win::WM_COMMAND, kYearCombo, win::MAKELONG(0, win::CBN_SELCHANGE));
  EXPECT_EQ(s->year, 2026);
  press(day(2, 14));
  desk.post(dialog, win::WM_COMMAND, win::IDCANCEL, 0);
  desk.settle();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(start, make_date(14, 2, 2026));
}

}  // namespace
}  // namespace mrv::views
