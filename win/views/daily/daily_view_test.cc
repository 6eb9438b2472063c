/*
 * Checks the daily view at three depths: the layout and hour arithmetic from tables of worked
 * values, the loading of a day into a state without a window, and a whole view in a headless frame
 * driven by keys and commands. The later fixture builds on the earlier one, so the book, the
 * session and the host are shared. Items are added before the load or the opening that is to show
 * them. With a window open, the state to read is the one found through daily_view_state, after the
 * desktop has settled, and not the fixture's own bare state.
 */
#include "win/views/daily/daily_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/books/busy_map.h"
#include "store/users/system_activity.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_resources.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/trash/trash_resources.h"
#include "win/views/item_text/status_resources.h"

namespace mrv::views {
namespace {

// Takes a width and a height and stores the far edges: rect(2, 81, 478, 501) is left 2, top 81,
// right 480, bottom 582.
win::RECT rect(int x, int y, int w, int h) { return win::RECT{x, y, x + w, y + h}; }

// The expected panes hold whole rows plus one closing line. With the tool bar the right side has
// 284 pixels above the banner: one pane alone takes 14 rows, 281 pixels, while two panes start 142
// + 7 apart and take 6 rows each, 121 pixels. The 216 taken off is the navigator's 200 and the
// banner's 16.
TEST(DailyLayout, PanesAndControlsByTheEntriesShown) {
  // 800 x 600, a 300 x 200 navigator block, rows of 20.
  struct Case {
    const char* name;
    int toolbar, entries;
    win::RECT grid, tasks, messages;
    bool tasks_shown, messages_shown;
  } cases[] = {
      // grid: y0 = 64 + 17, h = 600 - 81 - 19 = 500 -> 501; A = 500 - 216 = 284
      {"both panes", 64, kDailyBothPanes, rect(2, 81, 478, 501), rect(499, 81, 282, 121),
       rect(499, 81 + 142 + 7, 282, 121), true, true},
      {"tasks only", 64, kDailyTasksOnly, rect(2, 81, 478, 501), rect(499, 81, 282, 281), {}, true, false},
      {"e-notes only", 64, kDailyENotesOnly, rect(2, 81, 478, 501), {}, rect(499, 81, 282, 281), false, true},
      // without the tool bar: y0 = 20, h = 561 -> 561
      {"no tool bar", 3, kDailyBothPanes, rect(2, 20, 478, 561), rect(499, 20, 282, 161),
       rect(499, 20 + 172 + 7, 282, 161), true, true},
  };
  for (const auto& c : cases) {
    DailyLayoutInput in;
    in.client = rect(0, 0, 800, 600);
    in.navigator_width = 300;
    in.navigator_height = 200;
    in.toolbar_height = c.toolbar;
    in.entries = c.entries;
    DailyLayout l = LAYOUT_DAILY_VIEW(in);
    EXPECT_EQ(l.appointments.pane, c.grid) << c.name;
    EXPECT_EQ(l.tasks.shown, c.tasks_shown) << c.name;
    EXPECT_EQ(l.messages.shown, c.messages_shown) << c.name;
    // The rectangle of a pane that is not shown is left empty in the table and is not compared.
    if (c.tasks_shown) {
      EXPECT_EQ(l.tasks.pane, c.tasks) << c.name;
    }
    if (c.messages_shown) {
      EXPECT_EQ(l.messages.pane, c.messages) << c.name;
    }
    EXPECT_EQ((l.appointments.pane.bottom - l.appointments.pane.top - 1) % 20, 0) << c.name;
    // The height alone tells whether there is a tool bar: 64 counts as one, the 3 of a view
    // without it does not.
    EXPECT_EQ(l.toolbar, c.toolbar > 30) << c.name;
    // The grid's neighbours: time header over the time column, the scroll bar at the right edge.
    EXPECT_EQ(l.appointments.label, rect(2, c.grid.top - 16, 52, 16)) << c.name;
    // The scroll bar starts at 479, one pixel inside the grid's right edge of 480, so the two
    // share a border line.
    EXPECT_EQ(l.appointments.scroll, rect(2 + 478 - 1, c.grid.top, 16, c.grid.bottom - c.grid.top)) << c.name;
    // The navigator block sits above the status line, the banner on it.
    EXPECT_EQ(l.navigator.x, 498) << c.name;
    // The block's top is 379, and the banner fills 363 to 379 directly over it.
    EXPECT_EQ(l.navigator.y, 600 - 19 - 200 - 2) << c.name;
    EXPECT_EQ(l.banner, rect(498, 379 - 16, 300, 16)) << c.name;
    // The status line's parts.
    EXPECT_EQ(l.status, rect(2, 582, 494, 17)) << c.name;
    // The bar runs from 16 to 482 within a status part from 2 to 496, which leaves 14 pixels at
    // either end and one above and below.
    EXPECT_EQ(l.busy_bar, rect(16, 583, 466, 15)) << c.name;
    EXPECT_EQ(l.today, rect(498, 582, 72, 17)) << c.name;
    EXPECT_EQ(l.clock, rect(498 + 72 + 6, 582, 48, 17)) << c.name;
    // The clock ends at 624; the user label is checked only for reaching the client's right edge.
    EXPECT_EQ(l.user.right, 800) << c.name;
  }
}

// The inputs are, in order: whether the day is today, the current hour, the quarter in which work
// ends, the pane's height, the row height, the quarters per row, the preferred top hour and the
// rows shown, 0 before the first paint. The last hour allowed comes from 100 quarters less those
// in view: ten hourly rows give (100 - 40) / 4 = 15. In the first case the end of work holds the
// view back further, to 9, although it is 18:00.
TEST(DailyLayout, FirstHour) {
  struct Case {
    const char* name;
    FirstHourInput in;
    int want;
  } cases[] = {
      // today at 18:00, work ending 17:00, ten hourly rows: (68 + 8 - 40) / 4
      {"today after work", {true, 18, 68, 200, 20, 4, 7, 0}, 9},
      {"today in the morning", {true, 8, 68, 200, 20, 4, 7, 0}, 8},
      {"another day", {false, 18, 68, 200, 20, 4, 7, 0}, 7},
      {"limit of the rows shown", {false, 0, 68, 200, 20, 4, 22, 10}, 15},
      {"quarter rows, 96 shown", {false, 0, 200, 1920, 20, 1, 7, 96}, 1},
      {"never below 0", {true, 1, 0, 2000, 20, 4, 7, 0}, 0},
      // at 21:00 with no working hours (or a day off), before the first paint: the ten rows the pane holds
      {"evening before the first paint", {true, 21, 200, 200, 20, 4, 7, 0}, 15},
      {"evening, quarter rows", {true, 21, 200, 400, 20, 1, 7, 0}, 20},
  };
  for (const auto& c : cases) EXPECT_EQ(DAILY_FIRST_HOUR(c.in), c.want) << c.name;
}

// Slots are quarters of an hour from midnight, so 8:30 is 34 and 17:00 is 68. The bound 200 lies
// beyond the day's 96 quarters: 0 to 200 makes each row working time, 200 to 200 makes none so.
TEST(DailyLayout, WorkingSlots) {
  WorkHours hours{};
  hours.magic = kWorkHoursMagic;
  hours.applies = 1;
  hours.start[1] = make_hour_minute(8, 30);
  hours.end[1] = make_hour_minute(17, 0);
  hours.day_off[0] = 1;
  // The copy keeps Monday's hours, so only the cleared applies can explain the different result.
  WorkHours off = hours;
  off.applies = 0;
  struct Case {
    const char* name;
    const WorkHours* hours;
    int weekday, start, end;
  } cases[] = {
      {"Monday", &hours, 1, 34, 68},
      {"day off", &hours, 0, 200, 200},
      {"not in force", &off, 1, 0, 200},
      {"no record", nullptr, 1, 0, 200},
  };
  for (const auto& c : cases) {
    WorkingSlots w = DAILY_WORKING_SLOTS(c.hours, c.weekday);
    EXPECT_EQ(w.start, c.start) << c.name;
    EXPECT_EQ(w.end, c.end) << c.name;
  }
}

// A day of the fixture's book loaded by the view: the lists, the overlap columns and the busy map.
class DailyDay : public testing::BookFixture {
 public:
  // The state gets a host but no window, which is enough for LOAD_DAILY_PANES. The clock is fixed
  // at 9 so that the first hour can be foretold.
  DailyDay() {
    add_user(1);
    host.session = &session;
    host.today = &kToday;
    host.current_hour = [] { return 9; };
    state.host = &host;
  }
  void add(int kind, int hour, int minute, int quarters, const std::string& text) {
    mrv::testing::put_plain_item(
        session, {.kind = kind, .date = kToday, .hour = hour, .minute = minute, .quarters = quarters}, text);
  }
  DailyViewHost host;
  DailyViewState state;
};

TEST_F(DailyDay, LoadsAndLaysOutTheDay) {
  add(kAppointments, 9, 0, 4, "Budget");
  add(kAppointments, 9, 30, 4, "Review");
  add(kAppointments, 14, 0, 2, "Call");
  add(kTasks, 0, 0, 0, "Report");
  session.client.item_kind = kTasks;
  // No window has placed the pane, so the test gives it a height: 201 is ten rows of 20 and the
  // closing line. That allows a first hour up to 15, and the clock's 9 stands.
  state.appointments.rect = rect(0, 0, 400, 201);
  LOAD_DAILY_PANES(state, 0xFF);
  EXPECT_EQ(session.client.item_kind, kTasks) << "the kind comes back";
  ASSERT_EQ(state.appointments.list.size(), 3);
  EXPECT_EQ(state.tasks.list.size(), 1);
  EXPECT_EQ(state.messages.list.size(), 0);
  EXPECT_EQ(state.first_hour, 9) << "today: the current hour";
  // 9:00 and 9:30 overlap; 14:00 takes the first column again.
  EXPECT_EQ(state.layout.columns_used, 2);
  // The columns follow the list's order by time: Budget fills quarters 36 to 40, Review begins at
  // 38 and must move over, and Call at 56 meets neither.
  EXPECT_EQ(state.layout.column[0], 0);
  EXPECT_EQ(state.layout.column[1], 1);
  EXPECT_EQ(state.layout.column[2], 0);
  // The arguments are the first quarter and a count: 36 and 6 cover 9:00 to 10:30, 42 and 14 the
  // gap up to 14:00, 56 and 2 the call. A 0 says only that the span is not wholly free.
  EXPECT_EQ(TEST_SLOTS_FREE(state.busy.bits, 36, 6), 0);
  EXPECT_EQ(TEST_SLOTS_FREE(state.busy.bits, 42, 14), 1);
  EXPECT_EQ(TEST_SLOTS_FREE(state.busy.bits, 56, 2), 0);
  EXPECT_EQ(state.working.start, 0) << "no working hours: no non-work rows";
  EXPECT_EQ(state.working.end, 200);
}

// The appointment is in the book, so the empty list comes from the guest's rights and not from an
// empty day.
TEST_F(DailyDay, GuestWithoutTheRightSeesAnEmptyList) {
  add(kAppointments, 9, 0, 4, "Budget");
  session.client.guest_access = true;
  session.client.guest_rights = 0x0004;
  LOAD_DAILY_PANES(state, 0xFF);
  EXPECT_EQ(state.appointments.list.size(), 0);
}

TEST_F(DailyDay, DrawsTheDayInAWindow) {
  add(kAppointments, 9, 0, 4, "Budget");
  add(kAppointments, 9, 30, 4, "Review");
  // The desktop is local to the test, so it comes before the module and the windows, and both
  // windows are destroyed before it ends.
  win::HeadlessDesktop desk;
  win::HINSTANCE module =
      win::add_program_module("DAILYTEST", {&daily_resources(), &trash_resources(), &status_resources()});
  register_month_grid_classes(module, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)), win::HCURSOR{});
  win::HWND frame = win::CreateWindow("STATIC", "frame", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 640, 480,
                                      win::HWND{}, win::HMENU{}, module, 0);
  host.top_hour = 7;
  win::HWND view = open_daily_view(host, module, frame);
  ASSERT_TRUE(view);
  desk.settle();
  DailyViewState* s = daily_view_state(view);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->appointments.list.size(), 2);
  EXPECT_TRUE(s->layout.flags[0] & kBoxShown);
  EXPECT_TRUE(s->layout.flags[1] & kBoxShown);
  // A loose bound: below the tool bar the pane has 480 - 81 - 19 = 380 pixels, which rows of 20
  // would fill with 19.
  EXPECT_GT(s->shown_rows, 10);
  // Control 203 shows the number of appointments loaded.
  EXPECT_EQ(desk.text(win::GetDlgItem(view, 203)), "2");
  const win::RECT box = s->layout.box[0];
  // Budget is in the first of two columns, so its box must end to the left of Review's.
  EXPECT_LT(box.right, s->layout.box[1].right);
  // The picture is for looking at; no check depends on it.
  win::write_png(desk.screen(), std::string(MRV_VIEWS_TEST_OUTPUT_DIR) + "/daily_view.png");
  win::DestroyWindow(view);
  win::DestroyWindow(frame);
}

// The view open in a headless frame, for its keys.
class DailyKeys : public DailyDay {
 public:
  // An earlier view is not closed here, so a test that opens several must destroy the windows
  // itself between them.
  void open(int entries = kDailyBothPanes) {
    register_month_grid_classes(module, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)), win::HCURSOR{});
    host.entries = entries;
    frame = win::CreateWindow("STATIC", "frame", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 640, 480, win::HWND{},
                              win::HMENU{}, module, 0);
    view = open_daily_view(host, module, frame);
    ASSERT_TRUE(view);
    desk.settle();
    s = daily_view_state(view);
  }
  void key(win::UINT vk) {
    // Keys go to the window with the focus, so it is set before each key, wherever the last one
    // left it. Settling afterwards lets posted messages run before the test reads the state.
    win::SetFocus(win::GetDlgItem(view, 59));
    desk.key(vk);
    desk.settle();
  }
  int beeps() {
    int n = 0;
    // The search from position 0 matches only at the start of the entry. The journal is counted
    // from its beginning, so a test compares the counts before and after a key.
    for (const auto& e : desk.journal()) n += e.describe().rfind("beep", 0) == 0;
    return n;
  }
  ~DailyKeys() override {
    // The handles are null when the test has already destroyed its windows. Otherwise they go
    // here, before the host and the session of the base class.
    if (view) win::DestroyWindow(view);
    if (frame) win::DestroyWindow(frame);
  }
  win::HeadlessDesktop desk;
  win::HINSTANCE module =
      win::add_program_module("DAILYKEYS", {&daily_resources(), &trash_resources(), &status_resources()});
  win::HWND frame, view;
  DailyViewState* s = nullptr;
};

TEST_F(DailyKeys, TabGoesAroundThePanesShown) {
  struct Case {
    int entries;
    // The panes expected after each Tab, starting from the appointments; the last entry closes the
    // circle, and a pane that is not shown is passed over.
    std::vector<int> panes;
  } cases[] = {
      {kDailyBothPanes, {kPaneTasks, kPaneMessages, kPaneAppointments}},
      {kDailyENotesOnly, {kPaneMessages, kPaneAppointments}},
      {kDailyTasksOnly, {kPaneTasks, kPaneAppointments}},
  };
  for (const auto& c : cases) {
    open(c.entries);
    for (int pane : c.panes) {
      key(win::VK_TAB);
      EXPECT_EQ(s->active_pane, pane) << c.entries;
    }
    win::DestroyWindow(view);
    win::DestroyWindow(frame);
    // Nulled so that the destructor does not destroy the last pair again.
    view = frame = win::HWND{};
  }
}

TEST_F(DailyKeys, ArrowsStepTheDayAndHomeGoesToToday) {
  open();
  key(win::VK_RIGHT);
  EXPECT_EQ(session.client.selected_date, march(7));
  key(win::VK_LEFT);
  key(win::VK_LEFT);
  EXPECT_EQ(session.client.selected_date, march(5));
  key(win::VK_HOME);
  EXPECT_EQ(session.client.selected_date, kToday);
  SET_DAILY_DATE(*s, testing::make_date(1, 1, 2025));
  // Earlier keys may have beeped too, so only the difference counts: the refused step must add
  // exactly one.
  const int before = beeps();
  key(win::VK_LEFT);
  EXPECT_EQ(session.client.selected_date, testing::make_date(1, 1, 2025)) << "the range's first day stays";
  EXPECT_EQ(beeps(), before + 1);
}

TEST_F(DailyKeys, ScrollingStopsAtTheRowsThatFit) {
  open();
  key(win::VK_END);
  // The same limit as in the layout, with four quarters to a row: 19 rows would give (100 - 76) /
  // 4 = 6. Down must not pass it, and Up leaves it by one hour.
  const int limit = (100 - s->shown_rows * 4) / 4;
  EXPECT_EQ(s->first_hour, limit);
  key(win::VK_DOWN);
  EXPECT_EQ(s->first_hour, limit);
  key(win::VK_UP);
  EXPECT_EQ(s->first_hour, limit - 1);
  key(win::VK_PRIOR);
  // Page Up goes six hours back from limit - 1, but not below midnight.
  EXPECT_EQ(s->first_hour, std::max(0, limit - 7));
}

TEST_F(DailyKeys, TheBusyBarsArrowsStopAt2400) {
  open();
  // A quarter takes 7 pixels on the bar, so a width of 466 holds 66 quarters, or 16 whole hours,
  // and the bar could then start no later than 8.
  const int bar_hours = (s->placed.busy_bar.right - s->placed.busy_bar.left) / 7 / 4;
  // Twelve presses are to reach the end, and those beyond it must change nothing. The second loop
  // does the same towards midnight.
  for (int i = 0; i < 12; ++i) {
    win::SendMessage(view, win::WM_COMMAND, 601, 0);
    desk.settle();
  }
  EXPECT_EQ(s->bar_first_hour, std::max(0, 24 - bar_hours));
  for (int i = 0; i < 12; ++i) {
    win::SendMessage(view, win::WM_COMMAND, 602, 0);
    desk.settle();
  }
  EXPECT_EQ(s->bar_first_hour, 0);
  EXPECT_EQ(s->first_hour, 0) << "the grid follows the bar";
}

TEST_F(DailyKeys, TimeHeaderCyclesTheRowsOfAnHour) {
  open();
  // From the default of 4, the quarters in a row go to 2, to 1 and back to 4, that is one, two and
  // four rows to the hour. SendMessage returns only when the command is handled, so the host can
  // be read without settling.
  for (int want : {2, 1, 4}) {
    win::SendMessage(view, win::WM_COMMAND, 204, 0);
    EXPECT_EQ(host.quarters_per_row, want);
  }
}

}  // namespace
}  // namespace mrv::views
