// The monthly view as a window: its layout (a table, and golden window trees beside the test;
// MRV_UPDATE_GOLDEN=1 writes them anew), the time labels, the scroll limit, the date commands and the month box,
// the tool bar's commands, the clock and the news, the typed date, a 28-day month by pixel probes and a marking
// dragged below the grid.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/win/core/window_dump.h"
#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/texts.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/directory/dir_lookup.h"
#include "store/users/access_rights.h"
#include "store/users/activity_file.h"
#include "store/users/namestr_file.h"
#include "store/users/system_activity.h"
#include "tests/golden_file.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"
#include "tests/headless_view.h"
#include "win/views/frame_commands.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/monthly/monthly_controls.h"
#include "win/views/monthly/monthly_layout.h"
#include "win/views/monthly/monthly_resources.h"
#include "win/views/monthly/monthly_state.h"
#include "win/views/trash/trash_resources.h"
#include "win/views/view_commands.h"

namespace mrv::views {
namespace {

using mrv::testing::make_date;

// kBackground repeats the default of MonthlyViewHost::background, which the fixture leaves as it
// is. A probe that finds this colour has found free time, so a change of that default must be made
// here too.
constexpr win::COLORREF kBackground = win::RGB(255, 255, 128), kNavy = win::RGB(0, 0, 128),
                        kLightGrey = win::RGB(192, 192, 192), kWhite = win::RGB(255, 255, 255);

void expect_golden(const std::string& name, const std::string& tree) {
  mrv::testing::expect_golden_file("win/views/monthly/golden/" + name, tree);
}

// HourMinute holds the hour in the high byte and the minutes in the low byte: 0x091E gives "
// 9:30". The hour is padded to two places, which is why the expected labels below have a leading
// blank before 10:00.
std::string time_text(HourMinute t) {
  char text[8];
  std::snprintf(text, sizeof text, "%2d:%02d", t >> 8, t & 0xFF);
  return text;
}

// The expected values follow four rules. The grid's top is 60 plus the tool bar's height. A column
// is at least one pixel wide. The grid is at least one row high. The division in D cuts towards
// zero: for a width of 120, -147 / 2 is -73, and with 5 added -68, which puts the grid's left edge
// at -13.
TEST(MonthlyLayout, ColumnsGridAndToolBarBySize) {
  struct Case {
    const char* name;
    int width, height, toolbar;
    int column, grid_top, grid_height, scroll_left;
    bool tools;
  } cases[] = {
      // Z = (640 - 236) / 31 = 13, D = (404 - 403) / 2 + 5 = 5, X = 60; R = 480 - 3 - 88 = 389 -> 385.
      {"640 x 480", 640, 480, 3, 13, 63, 385, 60 + 31 * 13 + 1, false},
      {"640 x 480, tool bar", 640, 480, 64, 13, 124, 321, 60 + 31 * 13 + 1, true},
      // Z = 564 / 31 = 18, D = (564 - 558) / 2 + 5 = 8, X = 63; R = 509 -> 497.
      {"800 x 600", 800, 600, 3, 18, 63, 497, 63 + 31 * 18 + 1, false},
      // D = (120 - 236 - 31) / 2 + 5 = -68: the columns start left of the view.
      {"too small: a column of one pixel, one row", 120, 100, 64, 1, 124, 17, -13 + 31 + 1, true},
  };
  for (const auto& c : cases) {
    MonthlyLayoutInput in;
    in.client = {0, 0, c.width, c.height};
    in.toolbar_height = c.toolbar;
    const MonthlyLayout l = LAYOUT_MONTHLY_VIEW(in);
    EXPECT_EQ(l.column_width, c.column) << c.name;
    EXPECT_EQ(l.grid.top, c.grid_top) << c.name;
    EXPECT_EQ(l.grid_height, c.grid_height) << c.name;
    // The height is a whole number of 16-pixel rows plus one pixel. At 480 without the tool bar,
    // 389 pixels are free and 24 rows take 24 * 16 + 1 = 385. The rest stays unused, so no partial
    // row appears.
    EXPECT_EQ((l.grid_height - 1) % 16, 0) << c.name;
    // The width has one pixel beyond the 31 columns too, for the line that closes the last one.
    // The scroll bar starts right after that pixel, as the scroll_left values show.
    EXPECT_EQ(l.grid.right - l.grid.left, 31 * c.column + 1) << c.name;
    EXPECT_EQ(l.scroll.left, c.scroll_left) << c.name;
    EXPECT_EQ(l.time_column.right, l.grid.left) << c.name;
    EXPECT_EQ(l.toolbar, c.tools) << c.name;
    EXPECT_EQ(l.clock.right, c.width - 4) << c.name;
  }
}

// A hidden tool keeps its place. All nine positions are checked, the hidden 2803 and 2805
// included, so hiding a tool must not move its neighbours. The steps are 51 pixels within a group
// and 102 between groups.
TEST(MonthlyLayout, TheInstallationHidesItsAccessoriesTools) {
  MonthlyLayoutInput in;
  in.client = {0, 0, 640, 480};
  in.toolbar_height = 64;
  in.system_options = kOptionNamboxOff | kOptionZapchatOff;
  const MonthlyLayout l = LAYOUT_MONTHLY_VIEW(in);
  const int xs[kMonthlyTools] = {11, 62, 164, 215, 266, 368, 419, 470, 572};
  for (int i = 0; i < kMonthlyTools; ++i) {
    const int id = monthly_tool_id(i);
    EXPECT_EQ(l.tool_shown[i], id != 2803 && id != 2805) << id;
    EXPECT_EQ(l.tools[i].left, xs[i]) << id;
    EXPECT_EQ(l.tools[i].top, 7) << id;
  }
  in.toolbar_height = 3;
  // With the height of 3, which means no tool bar, every tool counts as hidden, whatever the
  // installation's options say about it.
  for (bool shown : LAYOUT_MONTHLY_VIEW(in).tool_shown) EXPECT_FALSE(shown);
}

// A row on a full hour shows the hour, a row between shows the minutes alone, and a row from 24:00
// on is empty. From 9:00 with two quarters a row, row 1 is quarter 38, so 9:30 and "  :30". From
// 20:00 by hours, rows 4 and 5 fall on 24:00 and later.
TEST(MonthlyTimeLabels, HoursMinutesBetweenAndNoneFromMidnight) {
  struct Case {
    const char* name;
    int first_hour, quarters, rows;
    std::vector<std::string> labels;
  } cases[] = {
      {"a quarter a row from 0:00", 0, 1, 6, {" 0:00", "  :15", "  :30", "  :45", " 1:00", "  :15"}},
      {"half hours", 9, 2, 3, {" 9:00", "  :30", "10:00"}},
      {"hours to 24:00, then plain rows", 20, 4, 6, {"20:00", "21:00", "22:00", "23:00", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(MONTHLY_TIME_LABELS(c.first_hour, c.quarters, c.rows, time_text), c.labels) << c.name;
}

// A monthly view of the book fixture's first user in a headless frame, with what the client gives it; the
// commands the view sends or posts to the frame are recorded, WM_CLOSE as -1.
class MonthlyView : public mrv::testing::BookFixture, public mrv::testing::ViewProbes<MonthlyView> {
 public:
  // The host is filled before any window exists, and its functions write into the fixture's own
  // lists and counters, which the tests read back. A test changes the session or the host, calls
  // open(), sends commands or messages, then checks the records, the view's state or the screen.
  // select_guests and select_members stay empty, so a test that opens a picker must set them
  // first.
  MonthlyView() {
    add_user(1);
    add_user(2);
    host.session = &session;
    host.today = &today;
    host.text = [](int n) { return std::string(text_by_number(n)); };
    host.date_text = [](const DosDate& d) {
      char text[16];
      std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.month, d.day, d.year.get() % 100);
      return std::string(text);
    };
    host.time_text = time_text;
    host.read_today = [this] { today = session.clock.now().date; };
    // Each tool gets a colour of its own, with the id less 2800 as the blue part, so one pixel
    // shows which tool was drawn where: 2801 gives RGB(0, 128, 1). A pressed tool is black, and
    // the grey state is not shown.
    host.paint_tool_button = [](win::HDC dc, const win::RECT& r, int id, bool pressed, bool) {
      win::HBRUSH face = win::CreateSolidBrush(pressed ? win::RGB(0, 0, 0) : win::RGB(0, 128, id - 2800));
      win::FillRect(dc, &r, face);
      win::DeleteObject(face);
    };
    host.new_activity_blink = [this] { return blink; };
    host.notifier_running = [this] { return notifier; };
    // The calls are counted as well as answered, so that the timer test can tell one look from
    // none or several even while the marker is absent.
    host.upgrade_marker = [this] {
      ++marker_looks;
      return marker;
    };
    host.report_activity = [this](std::uint16_t word, std::uint16_t extra, win::UINT message) {
      reports.push_back(std::to_string(word) + " " + std::to_string(extra) + " " + std::to_string(message));
    };
    // The text offered to the user is kept in asked_from. An empty typed stands for a cancelled
    // dialog, so a test has to fill it before it sends command 512.
    host.ask_date = [this](win::HWND, const std::string& initial) -> std::optional<std::string> {
      asked_from = initial;
      return typed;
    };
    host.card_file = [this](win::HWND, std::uint32_t entry) { cards.push_back(entry); };
    // The attempt is recorded before the answer is given, so "on" appears in the list even when
    // bubble help turns out not to be available.
    host.bubble_help_on = [this](win::HWND) {
      bubbles.push_back("on");
      return bubble_help;
    };
    host.bubble_help_off = [this] { bubbles.push_back("off"); };
    host.button_level = [this](int id, int level) { bubbles.push_back(std::to_string(id) + " " + std::to_string(level)); };
    // The frame is made in open(), so a test that watches what the view sends to the main window
    // sets main_window to the frame after that call.
    host.main_window = win::HWND{};
    host.services = &services;
    host.editor = &editor;
    // Each call is logged as the dialog's name, the parameter's low word and its high word. The
    // result goes back to 1 after one use, so a 2 holds for the first call alone: a task answered
    // with 2 leads to one follow-up appointment and not to an endless chain.
    services.edit_item = [this](win::HWND, const std::string& name, std::uint32_t parameter, ItemRecord*) {
      edits.push_back(name + " " + std::to_string(win::LOWORD(parameter)) + " " + std::to_string(win::HIWORD(parameter)));
      // The editor spoils both guest sets on purpose. Without this, the test of the Add command
      // would pass even if the view did not put them back.
      if (editor_changes_guests) {
        CLEAR_USER_SET(session.edit.item.guests);
        TEST_AND_SET_BIT(session.edit.info_guests, 1);
      }
      const int result = edit_result;
      edit_result = 1;
      return result;
    };
    host.guest_denied = [this] { edits.push_back("denied"); };
    services.pick_user_to_view = [this] { picked_user = true; };
    services.set_pending_view = [this](int v) { pending_view = v; };
    services.step_in_or_out = [this] {
      ++steps_in_or_out;
      return true;
    };
  }
  // The windows go first, while the host, the session and the lists are still there for messages
  // sent during their destruction. Only then is running cleared, so that a later frame message
  // cannot reach a fixture that is gone.
  ~MonthlyView() override {
    close();
    running = nullptr;
  }

  // A window procedure is a plain function without access to the fixture, so it finds the current
  // one through this pointer. It has room for one fixture at a time.
  static inline MonthlyView* running = nullptr;
  static win::LRESULT FRAMEPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message == win::WM_COMMAND && running) running->frame_commands.push_back(static_cast<int>(wParam));
    // The close is swallowed: DefWindowProc would answer WM_CLOSE by destroying the frame, and the
    // test still needs it and destroys it itself in close(). Commands, in contrast, are recorded
    // and passed on.
    if (message == win::WM_CLOSE) {
      if (running) running->frame_commands.push_back(-1);
      return 0;
    }
    return win::DefWindowProc(hwnd, message, wParam, lParam);
  }

  // It may be called again within a test, since it closes the earlier windows first. Host and
  // session settings that shape the layout must be made before the call. Commands sent during the
  // opening are dropped at the end, so the records start empty. A failed ASSERT_TRUE leaves just
  // this function, with s still null, and the test goes on.
  void open(int width = 640, int height = 480) {
    close();
    running = this;
    win::LoadLibrary("BWCC.DLL");  // the shade frames
    frame = mrv::testing::make_frame(module, "MonthlyFrame", FRAMEPROC, width, height);
    view = open_monthly_view(host, module, frame);
    ASSERT_TRUE(view);
    desk.settle();
    s = monthly_view_state(view);
    frame_commands.clear();
  }
  // The view is a child of the frame and is destroyed before it; the other way round its handle
  // would already be stale. Clearing the handles makes a second call harmless, as when a test
  // closes the view and the destructor does so again.
  void close() {
    if (view) win::DestroyWindow(view);
    if (frame) win::DestroyWindow(frame);
    view = frame = win::HWND{};
    s = nullptr;
  }
  // The keys reach the view through its focus control, so the focus is put there first. A button
  // or list left with the focus by an earlier command would otherwise take the key.
  void key(win::UINT vk) {
    win::SetFocus(win::GetDlgItem(view, kMonthlyFocus));
    desk.key(vk);
    desk.settle();
  }
  // The middle of a day column's cell at a row of the grid, in the view's client co-ordinates.
  win::POINT cell(int day, int row) {
    // Across, this is the middle of the column; down, it is just 2 pixels below the top of the
    // row. With the grid at 60 and columns of 13, day 6 gives 60 + 65 + 6 = 131. Day and row are
    // not checked, so the tests can also point past the month's end or below the grid.
    return win::POINT{s->grid.left + (day - 1) * s->column + s->column / 2, s->grid.top + row * kMonthlyRowHeight + 2};
  }
  void busy(int user, const DosDate& date, int hour, int quarters) {
    mrv::testing::put_plain_item(session, {.owner = user, .date = date, .hour = hour, .quarters = quarters});
  }
  // The colour in the middle of a day's cell at an hour (the grid from 7:00, an hour a row).
  win::COLORREF colour_at(int day, int hour) {
    // The row is counted from 7:00, so 9:00 is row 2. After a scroll or with another time period
    // the probe would read a different hour. The 6 pixels added next move it from the row's upper
    // edge to its middle, clear of the lines.
    win::POINT p = cell(day, hour - 7);
    p.y += 6;
    win::ClientToScreen(view, &p);
    return pixel(p.x, p.y);
  }
  // The picture is for looking at; the tests here compare single pixels and not the file.
  void picture(const std::string& name) { win::write_png(desk.screen(), std::string(MRV_VIEWS_TEST_OUTPUT_DIR) + "/" + name); }

  DosDate today = kToday;
  MonthlyViewHost host;
  DailyServices services;
  EditorSwitches editor;
  std::vector<std::string> edits, reports, bubbles;
  std::vector<int> frame_commands;
  std::vector<std::uint32_t> cards;
  std::optional<std::string> typed;
  std::string asked_from;
  bool blink = false, notifier = false, marker = false, picked_user = false, bubble_help = false;
  int marker_looks = 0, edit_result = 1, steps_in_or_out = 0, pending_view = 0;
  bool editor_changes_guests = false;
  win::HeadlessDesktop desk;
  win::HINSTANCE module = win::add_program_module("MONTHLYVIEW", {&monthly_resources(), &trash_resources()});
  win::HWND frame, view;
  MonthlyViewState* s = nullptr;
};

TEST_F(MonthlyView, GoldenWindowTreesWithAndWithoutTheToolBar) {
  struct Case {
    const char* golden;
    int toolbar;
    std::uint16_t options;
    int width, height;
  } cases[] = {
      {"no_buttons.txt", 3, 0, 640, 480},
      {"buttons.txt", 64, 0, 640, 480},
      {"no_buttons_large.txt", 3, 0, 800, 600},
      {"buttons_large.txt", 64, 0, 800, 600},
      {"tools_hidden.txt", 64, kOptionNamboxOff | kOptionPinkpadOff | kOptionZapchatOff, 640, 480},
  };
  for (const auto& c : cases) {
    host.toolbar_height = c.toolbar;
    // The options come from the directory's header and, like the tool bar's height, are set before
    // open() so that the layout takes them in.
    session.directory.header.options_c = c.options;
    open(c.width, c.height);
    expect_golden(c.golden, win::dump_window_tree(view));
  }
}

TEST_F(MonthlyView, TheOwnerDrawnControlsAreDrawnAfterTheGrid) {
  host.toolbar_height = 64;
  open();
  EXPECT_FALSE(s->owner_draw_held);
  win::RECT legend{}, tool{};
  win::GetWindowRect(win::GetDlgItem(view, kMonthlyLegend), &legend);
  win::GetWindowRect(win::GetDlgItem(view, kMonthlyToolWeekly), &tool);
  EXPECT_EQ(pixel(legend.left + 6, (legend.top + legend.bottom) / 2), kNavy) << "the legend's first swatch";
  // The colour comes from the fixture's paint_tool_button: blue 1 stands for tool 2801. It shows
  // that the button was painted through the host and with the right id.
  EXPECT_EQ(pixel(tool.left + 20, tool.top + 20), win::RGB(0, 128, 1)) << "the weekly view's tool";
  EXPECT_EQ(text_of(kMonthlyToday), "03/06/25");
  EXPECT_EQ(text_of(kMonthlyClock), "9:00");
  picture("monthly_tool_bar.png");
}

// The lowest first hour puts the last row on 24:00, not on 23:00. Nine hourly rows span eight
// hours from first to last, so 24 - 8 = 16; nine half-hour rows span four, so 20; 25 hourly rows
// span the whole day and leave no room to scroll.
TEST_F(MonthlyView, TheLowestFirstHourLeavesNoRowPastMidnight) {
  struct Case {
    const char* name;
    int height, quarters, rows, last_hour;
  } cases[] = {
      {"nine hourly rows", 240, 4, 9, 16},
      {"25 hourly rows", 500, 4, 25, 0},
      {"nine half-hour rows", 240, 2, 9, 20},
  };
  for (const auto& c : cases) {
    host.quarters_per_row = c.quarters;
    open(640, c.height);
    EXPECT_EQ(s->rows_shown, c.rows) << c.name;
    key(win::VK_END);
    EXPECT_EQ(s->first_hour, c.last_hour) << c.name;
    key(win::VK_PRIOR);
    // Page Up goes back six hours whether a row is an hour or half an hour, and stops at 0:00: 16
    // becomes 10, 20 becomes 14, and 0 stays.
    EXPECT_EQ(s->first_hour, std::max(0, c.last_hour - 6)) << c.name;
    win::SendMessage(view, win::WM_VSCROLL, win::SB_TOP, 0);
    desk.settle();
    EXPECT_EQ(s->first_hour, 0) << c.name;
    EXPECT_EQ(win::GetScrollPos(win::GetDlgItem(view, kMonthlyHourScroll), win::SB_CTL), 0) << c.name;
  }
}

// A month step shortens the day to fit the new month: 31 January becomes 28 February. A year step
// does not shorten it: 29 February stays where it is, with a beep. A step before the range's first
// date is refused in the same way.
TEST_F(MonthlyView, DateCommandsStayInsideValidDates) {
  struct Case {
    const char* name;
    DosDate from;
    int command;
    DosDate to;  // the same date: a beep
  } cases[] = {
      {"31 January, next month", make_date(31, 1, 2026), 508, make_date(28, 2, 2026)},
      {"31 January of a leap year", make_date(31, 1, 2026), 153, make_date(31, 1, 2027)},
      {"31 March, month back", make_date(31, 3, 2025), 507, make_date(28, 2, 2025)},
      {"29 February, next year", make_date(29, 2, 2028), 153, make_date(29, 2, 2028)},
      {"the 1st, a day back", make_date(1, 3, 2025), 510, make_date(28, 2, 2025)},
      {"the 31st, a day on", make_date(31, 3, 2025), 511, make_date(1, 4, 2025)},
      {"before the installed range", make_date(1, 1, 2025), 510, make_date(1, 1, 2025)},
      {"a year back out of the range", make_date(6, 3, 2025), 154, make_date(6, 3, 2025)},
      {"today", make_date(20, 4, 2025), 67, kToday},
  };
  open();
  for (const auto& c : cases) {
    session.client.selected_date = c.from;
    // The date was written straight into the session, so the view must rebuild before the command
    // to have the right month. The beeps are counted from after the rebuild, so that just the
    // command's own beep is measured.
    win::SendMessage(view, MSG_MONTHLY_REBUILD, 0, 0);
    const int before = beeps();
    command(c.command);
    EXPECT_EQ(session.client.selected_date, c.to) << c.name;
    EXPECT_EQ(beeps() - before, c.to == c.from ? 1 : 0) << c.name;
    DosDate first = c.to;
    first.day = 1;
    EXPECT_EQ(s->month_start, first) << c.name;
    EXPECT_EQ(s->days, GET_DAYS_IN_MONTH(first)) << c.name;
  }
}

TEST_F(MonthlyView, TheMonthBoxGoesToTheRangesFirstDateOrAMonthsFirst) {
  session.range.start = make_date(15, 1, 2025);
  // The range keeps its start both as a date and as a day number. The two must be changed
  // together, or checks by number would still use the old start.
  session.range.start_day = GET_DAY_NUMBER(session.range.start);
  open();
  EXPECT_EQ(text_of(kMonthBox), "March 2025");
  struct Case {
    int entry;
    DosDate date;
  } cases[] = {{0, make_date(15, 1, 2025)}, {1, make_date(1, 2, 2025)}, {5, make_date(1, 6, 2025)}};
  // Entry 0 is the month in which the range starts. Its first day, 1 January, lies before the
  // range, so the range's own start, the 15th, is chosen. Later entries give the first of their
  // month: entry 5 is five months on, 1 June.
  for (const auto& c : cases) {
    win::SendDlgItemMessage(view, kMonthBox, win::CB_SETCURSEL, static_cast<win::WPARAM>(c.entry), 0);
    // CB_SETCURSEL does not send a notification, so the test sends CBN_SELCHANGE itself, with the
    // code in the high word as 16-bit Windows packs it.
    command(kMonthBox, win::MAKELONG(0, win::CBN_SELCHANGE));
    EXPECT_EQ(session.client.selected_date, c.date) << c.entry;
    EXPECT_EQ(win::SendDlgItemMessage(view, kMonthBox, win::CB_GETCURSEL, 0, 0), c.entry);
  }
}

TEST_F(MonthlyView, TheTypedDateIsGoneToWhenValid) {
  open();
  typed = "04/30/25";
  command(512);
  EXPECT_EQ(asked_from, "03/06/25");
  EXPECT_EQ(session.client.selected_date, make_date(30, 4, 2025));
  EXPECT_EQ(s->days, 30);
  // Three kinds of bad answer: a day that does not exist, a well-formed date that the view still
  // refuses, and text that is no date. Each must beep once and leave the earlier date in place,
  // whereas a cancelled dialog just leaves it.
  for (const char* bad : {"02/30/25", "12/31/29", "soon"}) {
    typed = bad;
    const int before = beeps();
    command(512);
    EXPECT_EQ(session.client.selected_date, make_date(30, 4, 2025)) << bad;
    EXPECT_EQ(beeps() - before, 1) << bad;
  }
  typed.reset();
  command(512);
  EXPECT_EQ(session.client.selected_date, make_date(30, 4, 2025)) << "cancelled";
}

TEST_F(MonthlyView, TheToolBarReachesTheOtherViewsAndTheAccessories) {
  struct Case {
    int tool;
    bool news;
    std::vector<int> frame;
  } cases[] = {
      {2800, false, {kCmdDailyMode}},   {2801, false, {kCmdWeeklyMode}},    {2803, false, {kCmdNambox}},
      {2804, false, {kCmdPinkpad}},     {2805, false, {kCmdZapchat}},       {2808, false, {kCmdPrintReports}},
      {2809, false, {}},                {2809, true, {kCmdDailyMode, kCmdNewActivity}},
  };
  host.toolbar_height = 64;
  open();
  host.main_window = frame;
  for (const auto& c : cases) {
    // The last case alone has news waiting. Tool 2809 then sends two commands, the daily view
    // first and the new activity after it; without news it sends the frame nothing.
    blink = c.news;
    frame_commands.clear();
    command(c.tool);
    EXPECT_EQ(frame_commands, c.frame) << c.tool;
    EXPECT_EQ(session.client.selected_date, kToday) << c.tool;
  }
  EXPECT_EQ(pending_view, 4) << "the news reviewed, back to the monthly view";
  command(2807);
  EXPECT_TRUE(picked_user);
  command(2806);
  EXPECT_EQ(steps_in_or_out, 1);
  session.client.guest_access = true;
  session.client.guest_rights = kRightAppointments;
  command(2806);
  EXPECT_EQ(steps_in_or_out, 1) << "a guest without the right to answer stays as he is";
  session.client.guest_access = false;
}

// The cycle runs from the host's four quarters to two, to one and back to four. The focus must
// return to the focus control after each press, or the arrow and page keys would go to the button.
TEST_F(MonthlyView, TheTimeButtonCyclesTheRowsAndTheKeysStillReachTheView) {
  open();
  const int periods[] = {2, 1, 4};
  for (int q : periods) {
    command(kMonthlyTime);
    EXPECT_EQ(host.quarters_per_row, q);
    EXPECT_EQ(win::GetFocus(), win::GetDlgItem(view, kMonthlyFocus));
  }
}

TEST_F(MonthlyView, ItFollowsTheMainWindowsSize) {
  open();
  win::MoveWindow(frame, 0, 0, 800, 600, win::TRUE);
  win::SendMessage(view, MSG_VIEW_RESIZE, 0, 0);
  desk.settle();
  win::RECT placed{}, main{};
  win::GetWindowRect(view, &placed);
  win::GetClientRect(frame, &main);
  EXPECT_EQ(placed.right - placed.left, main.right);
  EXPECT_EQ(placed.bottom - placed.top, main.bottom);
  // The width is taken from the frame's client area and not from the 800 asked for, since a frame
  // may lose some of it to its borders. The check against 13, the column at 640, makes sure that
  // the size really changed.
  EXPECT_EQ(s->column, (main.right - 236) / 31) << "the columns laid out anew";
  EXPECT_GT(s->column, 13);
}

TEST_F(MonthlyView, TheCardFileOfAZoomedPersonIsHisEntry) {
  TEST_AND_SET_BIT(session.edit.item.guests, 2);
  open();
  host.main_window = frame;
  // The person is added again and the view rebuilt, so the list has its two entries whatever the
  // opening did with the guest set. Entry 1 is then user 2.
  TEST_AND_SET_BIT(session.edit.item.guests, 2);
  win::SendMessage(view, MSG_MONTHLY_REBUILD, 0, 0);
  ASSERT_EQ(win::SendDlgItemMessage(view, kMonthlyPeopleList, win::LB_GETCOUNT, 0, 0), 2);
  win::SendDlgItemMessage(view, kMonthlyPeopleList, win::LB_SETCURSEL, 1, 0);
  command(kMonthlyPeopleList, win::MAKELONG(0, win::LBN_SELCHANGE));
  ASSERT_EQ(s->zoom, 2);
  command(2803);
  EXPECT_EQ(cards, std::vector<std::uint32_t>{GET_USER_DIR_ID(session, 2)});
  // The same tool sends kCmdNambox to the frame when nobody is zoomed on. During a zoom it calls
  // card_file with the person's directory entry instead, and no command may go out as well.
  EXPECT_EQ(frame_commands, std::vector<int>{}) << "not the card file's list";

  // The user changed: the current user alone, the zoom ended.
  win::SendMessage(view, MSG_RELOAD_USER, 0, 0);
  desk.settle();
  EXPECT_EQ(s->zoom, 0);
  EXPECT_EQ(win::SendDlgItemMessage(view, kMonthlyPeopleList, win::LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(text_of(kMonthlyPeople), "People");
}

TEST_F(MonthlyView, BubbleHelpLevelsFollowTheZoomWhenItIsAvailable) {
  TEST_AND_SET_BIT(session.edit.item.guests, 2);
  for (bool available : {false, true}) {
    bubble_help = available;
    // The list is cleared before open() because "on" is recorded during the opening. With close()
    // at the end of the round, it covers the whole life of one view.
    bubbles.clear();
    open();
    TEST_AND_SET_BIT(session.edit.item.guests, 2);
    win::SendMessage(view, MSG_MONTHLY_REBUILD, 0, 0);
    desk.settle();
    win::SendDlgItemMessage(view, kMonthlyPeopleList, win::LB_SETCURSEL, 1, 0);
    command(kMonthlyPeopleList, win::MAKELONG(0, win::LBN_SELCHANGE));
    command(kMonthlyPeople);  // Zoom Out
    close();
    // The three controls start at level 0, go to 1 with the zoom and back to 0 with Zoom Out, and
    // help is switched off at the close. When help is not available, neither the levels nor the
    // switching off may be called.
    const std::vector<std::string> expected =
        available ? std::vector<std::string>{"on", "3100 0", "3060 0", "3030 0", "3100 1", "3060 1", "3030 1",
                                             "3100 0", "3060 0", "3030 0", "off"}
                  : std::vector<std::string>{"on"};
    EXPECT_EQ(bubbles, expected) << available;
  }
}

TEST_F(MonthlyView, AddingAnItemPutsBothGuestSetsBack) {
  struct Case {
    const char* name;
    int kind;
    bool guest;
    std::uint16_t rights;
    int result;
    std::vector<std::string> edits;
    int beeps;
  } cases[] = {
      {"an appointment", kAppointments, false, 0, 1, {"GetApptDlg 1038 0"}, 0},
      {"a task, then the follow-up asked for", kTasks, false, 0, 2, {"GetTaskDlg 1038 0", "GetApptDlg 1038 8"}, 0},
      {"an e-note", kENotes, false, 0, 1, {"GetNotesDlg 1038 0"}, 0},
      {"a guest with the right to add", kAppointments, true, kRightCreateModify, 1, {"GetApptDlg 1038 0"}, 0},
      {"a guest without it", kAppointments, true, kRightAppointments, 1, {"denied"}, 0},
      {"the new items shown", kNewItemsBit | kAppointments, false, 0, 1, {}, 1},
  };
  open();
  editor_changes_guests = true;
  // A refused guest gets the denied notice without a beep, while the list of new items gives a
  // beep and opens no editor. The guest sets must come through unchanged in every case, including
  // the one with two editor calls.
  for (const auto& c : cases) {
    session.client.item_kind = c.kind;
    session.client.guest_access = c.guest;
    session.client.guest_rights = c.rights;
    const UserSet guests = mrv::testing::set_of({1, 2}), info = mrv::testing::set_of({2});
    session.edit.item.guests = guests;
    session.edit.info_guests = info;
    edits.clear();
    edit_result = c.result;
    const int before = beeps();
    command(kViewCmdAdd);
    EXPECT_EQ(edits, c.edits) << c.name;
    EXPECT_EQ(beeps() - before, c.beeps) << c.name;
    EXPECT_EQ(std::memcmp(&session.edit.item.guests, &guests, sizeof guests), 0) << c.name;
    EXPECT_EQ(std::memcmp(&session.edit.info_guests, &info, sizeof info), 0) << c.name;
  }
  session.client.guest_access = false;
  session.client.item_kind = kAppointments;
}

TEST_F(MonthlyView, TheNewsKeepsTheClockAndANewDayGoesToToday) {
  host.toolbar_height = 64;
  open();
  host.main_window = frame;
  reports.clear();
  // The time is written with the minutes before the hour: 30, 10 is 10:30, and 5, 0 further down
  // is 0:05 on the 7th.
  inst.main.clock.set({{0, 0, 30, 10}, kToday});
  win::SendMessage(view, 1065, 5, win::MAKELONG(2, 0));
  desk.settle();
  EXPECT_EQ(text_of(kMonthlyClock), "10:30");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "5 2 1065") << "the notifier's words for the user's own book";

  // The view is first moved away from today, so the check shows that a change of day brings it to
  // the new today from any date and not just from yesterday.
  session.client.selected_date = march(20);
  inst.main.clock.set({{0, 0, 5, 0}, march(7)});
  win::SendMessage(view, MSG_REFRESH_ACTIVITY, 0, 0);
  desk.settle();
  EXPECT_EQ(today, march(7));
  EXPECT_EQ(text_of(kMonthlyToday), "03/07/25");
  EXPECT_EQ(session.client.selected_date, march(7)) << "the view on the new today";

  marker = true;
  frame_commands.clear();
  win::SendMessage(view, MSG_REFRESH_ACTIVITY, 0, 0);
  desk.settle();
  EXPECT_EQ(frame_commands, std::vector<int>{-1}) << "the upgrade ends the client";
}

TEST_F(MonthlyView, EverySeventySixthTickLooksForTheNews) {
  open();
  host.main_window = frame;
  for (bool with_notifier : {false, true}) {
    notifier = with_notifier;
    reports.clear();
    marker_looks = 0;
    // The look comes at every 76th tick of 125 milliseconds, and 77 ticks are enough for one but
    // not for two. The second round ends at tick 154 and so takes in the look at 152. A running
    // notifier takes over the report, but the upgrade marker is still looked at.
    desk.advance(125 * 77);
    desk.settle();
    EXPECT_EQ(reports.size(), with_notifier ? 0u : 1u) << with_notifier;
    EXPECT_EQ(marker_looks, 1) << with_notifier;
  }
}

// The current user navy, another cyan, both at once patterned, a room red, free time in the background colour;
// a person picked in the list shows his month alone in dark grey.
TEST_F(MonthlyView, TheMapsInTheirColours) {
  add_user(3, true);
  busy(1, march(6), 9, 4);
  busy(2, march(6), 11, 4);
  busy(1, march(7), 10, 4);
  busy(2, march(7), 10, 4);
  busy(3, march(6), 14, 4);
  open();
  session.edit.item.guests = mrv::testing::set_of({1, 2, 3});
  win::SendMessage(view, MSG_MONTHLY_REBUILD, 0, 0);
  desk.settle();
  EXPECT_EQ(colour_at(6, 9), kNavy);
  EXPECT_EQ(colour_at(6, 11), win::RGB(0, 255, 255));
  EXPECT_EQ(colour_at(6, 14), win::RGB(255, 0, 0));
  EXPECT_EQ(colour_at(6, 12), kBackground);
  // The You & Others pattern: more than one colour over the cell, none of it free time.
  win::POINT both = cell(7, 3);
  win::ClientToScreen(view, &both);
  // A patterned cell changes colour from pixel to pixel, so a single probe could hit either
  // colour. An area of 8 by 8 pixels within the cell is collected instead, and none of it may be
  // free time.
  std::set<win::COLORREF> seen;
  const win::Surface shot = screen();
  for (int dy = 2; dy < 10; ++dy)
    for (int dx = -4; dx < 4; ++dx) seen.insert(shot.pixel(both.x + dx, both.y + dy));
  EXPECT_GT(seen.size(), 1u);
  EXPECT_EQ(seen.count(kBackground), 0u);
  picture("monthly_colours.png");

  win::SendDlgItemMessage(view, kMonthlyPeopleList, win::LB_SETCURSEL, 1, 0);
  command(kMonthlyPeopleList, win::MAKELONG(0, win::LBN_SELCHANGE));
  EXPECT_EQ(text_of(kMonthlyZoomLabel), "Appointments for: USER 2");
  EXPECT_EQ(colour_at(6, 11), win::RGB(64, 64, 64)) << "his hour in dark grey";
  EXPECT_EQ(colour_at(6, 9), kBackground) << "Anna's hour not his";
  EXPECT_EQ(colour_at(6, 14), kBackground) << "nor the room's";
}

TEST_F(MonthlyView, AFebruaryOfTwentyEightDays) {
  WorkHours hours{};
  hours.magic = kWorkHoursMagic;
  hours.applies = 1;
  // The bits are quarter hours from midnight, so 36 of them end at 9:00. With the first row at
  // 7:00, row 0 is then shaded and row 5, 12:00, is free.
  for (int d = 0; d < 7; ++d) SET_SLOTS(hours.nonwork[d].bits, 0, 36);  // off work until 9:00
  GET_USER_NOTIFY_BITS(session, 1);
  ASSERT_TRUE(WRITE_WORK_HOURS(session, 1, hours));
  session.client.selected_date = make_date(10, 2, 2025);
  host.top_hour = 7;
  open();
  EXPECT_EQ(s->days, 28);
  auto in_screen = [this](win::POINT p) {
    win::ClientToScreen(view, &p);
    return p;
  };
  // The grid keeps 31 columns in a short month, so the 29th still has a place to probe. It must
  // show the plain background there, even at an hour that is shaded on the 28th.
  const win::POINT day28 = in_screen(cell(28, 0)), day29 = in_screen(cell(29, 0)), day28_noon = in_screen(cell(28, 5));
  EXPECT_NE(pixel(day28.x, day28.y + 4), kBackground) << "7:00 off work on the 28th";
  EXPECT_EQ(pixel(day29.x, day29.y + 4), kBackground) << "nothing past the month's end";
  EXPECT_EQ(pixel(day28_noon.x, day28_noon.y + 4), kBackground) << "12:00 free";
  const win::POINT n28 = in_screen(win::POINT{day28.x, s->numbers.top + 2}), n29 = in_screen(win::POINT{cell(29, 0).x, s->numbers.top + 2});
  EXPECT_EQ(pixel(n28.x - 3, n28.y), kWhite) << "the 28th's number";
  EXPECT_EQ(pixel(n29.x - 3, n29.y), kLightGrey) << "no 29th";
  // This is the one pixel beyond the 31 columns, at 60 + 31 * 13 = 463 in the 640 layout. The
  // closing line is drawn there even though the month ends three columns earlier.
  const win::POINT line31 = in_screen(win::POINT{s->grid.left + 31 * s->column, s->grid.top + 4});
  EXPECT_EQ(pixel(line31.x, line31.y), win::RGB(0, 0, 0)) << "the line after the 31st column";
  picture("monthly_february.png");
}

TEST_F(MonthlyView, MarkingBelowTheGridScrollsByWholeHoursAndKeepsThePointer) {
  open(640, 240);  // nine hourly rows from 7:00
  ASSERT_EQ(s->rows_shown, 9);
  ASSERT_EQ(s->first_hour, 7);
  desk.press(view, cell(6, 7));  // 14:00
  desk.settle();
  EXPECT_TRUE(s->marking);
  EXPECT_EQ(s->start_slot, 14 * 4);
  win::POINT below = cell(6, 10);  // the second row under the grid's last (16:00): 17:00
  desk.move_mouse(view, below);
  desk.settle();
  // Slots are quarter hours from midnight, and the end is the slot where the range stops: 56 to 68
  // is 14:00 to 17:00.
  EXPECT_EQ(s->end_slot, 17 * 4);
  EXPECT_EQ(s->first_hour, 8) << "scrolled down an hour: 8:00 to 17:00 shown";
  win::POINT pointer{};
  win::GetCursorPos(&pointer);
  win::ScreenToClient(view, &pointer);
  // Once the grid has scrolled by an hour, 17:00 is one row higher, so the view moves the pointer
  // up with it. Left in its old place, the pointer would stand on 18:00 and the range would go on
  // growing.
  EXPECT_EQ(pointer.y, below.y - kMonthlyRowHeight) << "the pointer on 17:00 again";
  EXPECT_EQ(text_of(kMonthlyFeedbackTime).find("14:00 - 17:00") != std::string::npos, true) << text_of(kMonthlyFeedbackTime);
  // The button is released at the moved pointer and not at the point first aimed for, which now
  // means 18:00.
  desk.release(view, pointer);
  desk.settle();
  EXPECT_FALSE(s->marking);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0], "GetApptDlg 1038 1");
  // The duration is counted in quarter hours: 68 - 56 = 12, three hours. The 1 in the editor's
  // parameter above sets a marked range apart from the Add command, which passes 0.
  EXPECT_EQ(session.edit.item.record.duration.get(), 12);
  EXPECT_EQ(session.edit.item.record.start_hour, 14);
}

}  // namespace
}  // namespace mrv::views
