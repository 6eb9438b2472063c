/*
 * Drives the navigator on a headless desktop and checks the stored date, the control texts, the
 * messages to the list and painted pixels. Each test gets a fresh fixture, opened on 31 January
 * 2028 with a list window beside it, whose callbacks count calls or return fixed data. Tests send
 * messages or commands, let the desktop settle where work is posted, then compare; counters and
 * beeps add up over a test, so expected values are running totals.
 */
#include "win/views/navigator/navigator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/base/clock.h"
#include "store/base/store_ui.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/navigator/navigator_resources.h"

namespace mrv::views {
namespace {

DosDate date(int y, int m, int d) { return DosDate{static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m),
                                                   static_cast<std::uint16_t>(y)}; }

// LISTPROC is a plain function without access to the fixture, so it finds the current test's
// vector through this pointer; null turns recording off.
thread_local std::vector<win::UINT>* list_messages = nullptr;

win::LRESULT LISTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (list_messages && message >= win::WM_USER) list_messages->push_back(message);
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

const std::map<int, std::string> kTexts = {
    {278, "Marovane by VTX"}, {294, "SMTWTFS"}, {351, "Week: "}, {1031, " Day:"}, {371, "Sunday"},
    {372, "Monday"}, {373, "Tuesday"}, {374, "Wednesday"}, {375, "Thursday"}, {376, "Friday"}, {377, "Saturday"}};

class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.range.start = date(2027, 1, 1);
    session.range.length_code = 2;
    session.client.current_user = 1;
    session.client.selected_date = date(2028, 1, 31);
    register_month_grid_classes(module, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)), win::HCURSOR{});
    win::WNDCLASS wc;
    wc.lpfnWndProc = LISTPROC;
    wc.hInstance = module;
    wc.hbrBackground = win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH));
    wc.lpszClassName = "ListStandIn";
    win::RegisterClass(&wc);
    frame = win::CreateWindow("ListStandIn", "frame", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 600, 460,
                              win::HWND{}, win::HMENU{}, module, 0);
    list = win::CreateWindow("ListStandIn", "list", win::WS_CHILD | win::WS_VISIBLE, 0, 300, 400, 80, frame,
                             win::HMENU{}, module, 0);
    list_messages = &to_list;
    host.session = &session;
    host.today = &today;
    // The host gets the member's address, so a test that clears list changes what the host sees
    // without setting it again.
    host.list_view = &list;
    host.daily_view = &daily;
    host.item_editor = &editor;
    host.text = [](int n) {
      auto it = kTexts.find(n);
      return it == kTexts.end() ? std::string() : it->second;
    };
    // Bit 4 asks for month and year only: SET_DATE_BANNER passes 6 for the short form and 0 for
    // the full date.
    host.format_date = [](const DosDate& d, int flags) {
      std::string s = std::to_string(d.month) + "/" + std::to_string(d.year.get());
      return flags & 4 ? s : std::to_string(d.day) + "/" + s;
    };
    host.ask_date = [this](win::HWND, const std::string& initial) {
      asked_with = initial;
      return typed;
    };
    host.read_today = [this] { ++today_reads; };
    host.update_item_counts = [this] { ++count_updates; };
    host.load_titles = [this](int, const DosDate& d) {
      ++title_loads;
      // The whole table is emptied first, so a title of one month cannot show in the next; row 13
      // is day 14.
      session.day_list.month_titles = {};
      if (d.month == 2) {  // a holiday on 14 February
        std::memcpy(session.day_list.month_titles[13].title, "Carnival", 8);
        session.day_list.month_titles[13].flags = kMarkDayMark;
      }
    };
    // Opened last, because WM_INITDIALOG already draws through the callbacks and loads January's
    // titles.
    nav = open_month_navigator(host, module, frame, 0, 0);
    desk.settle();
  }
  void TearDown() override {
    // The frame takes its child windows with it, and their last messages can still reach the host
    // and the recorder, so both are removed afterwards.
    win::DestroyWindow(frame);
    set_navigator_host(nullptr);
    list_messages = nullptr;
  }
  void command(int id) {
    win::SendMessage(nav, win::WM_COMMAND, static_cast<win::WPARAM>(id), 0);
    // Command 512 posts its message, so the prompt appears only once the desktop settles.
    desk.settle();
  }
  int beeps() const {
    int n = 0;
    for (const auto& e : desk.journal()) n += e.describe().rfind("beep", 0) == 0;
    return n;
  }
  std::string item(int id) { return desk.text(win::GetDlgItem(nav, id)); }

  win::HeadlessDesktop desk;
  win::HINSTANCE module = win::add_program_module("NAVTEST", {&navigator_resources()});
  // Members are built in the order declared: ui takes log, and session takes ui and clock, so
  // those must come first.
  std::ostringstream log;
  HeadlessUi ui{log};
  FixedClock clock{DosDateTime{{0, 0, 0, 12}, DosDate{20, 2, 2028}}};
  Session session = make_session({"/nowhere", ui, clock});
  DosDate today = date(2028, 2, 20);
  NavigatorHost host;
  win::HWND frame, list, daily, editor, nav;
  std::vector<win::UINT> to_list;
  std::optional<std::string> typed;
  std::string asked_with;
  int today_reads = 0, count_updates = 0, title_loads = 0;
};

TEST_F(NavigatorTest, StepsByMonthCutTheDay) {
  // The day is cut to 29 or 28 as the year requires, and month steps cross the year end both ways.
  // Command 120 steps nowhere but sends the date again without a beep.
  struct Case { DosDate from; int command; DosDate want; } cases[] = {
      {date(2028, 1, 31), 508, date(2028, 2, 29)},
      {date(2029, 1, 31), 508, date(2029, 2, 28)},
      {date(2028, 12, 15), 508, date(2029, 1, 15)},
      {date(2028, 1, 31), 507, date(2027, 12, 31)},
      {date(2028, 3, 31), 507, date(2028, 2, 29)},
      {date(2028, 2, 29), 511, date(2028, 3, 1)},
      {date(2028, 3, 1), 510, date(2028, 2, 29)},
      {date(2028, 5, 5), 154, date(2027, 5, 5)},
      {date(2028, 5, 5), 120, date(2028, 5, 5)},
  };
  for (const auto& c : cases) {
    session.client.selected_date = c.from;
    command(c.command);
    EXPECT_EQ(session.client.selected_date, c.want) << c.command;
  }
  EXPECT_EQ(beeps(), 0);
  command(kCmdToday);
  EXPECT_EQ(session.client.selected_date, today);
  EXPECT_EQ(today_reads, 1);
}

TEST_F(NavigatorTest, AnInvalidDateBeepsAndChangesNothing) {
  session.client.selected_date = date(2028, 2, 29);
  command(153);  // 29 February 2029
  // run_command beeps and sends nothing, so there is one beep and not a second from set_date.
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(session.client.selected_date, date(2028, 2, 29));
  win::SendMessage(nav, MSG_SET_DATE, 0, PACK_DATE(date(2028, 2, 30)));
  // This message skips run_command, so the beep comes from the check in set_date itself.
  EXPECT_EQ(beeps(), 2);
  command(999);  // not a navigator command: ignored
  EXPECT_EQ(beeps(), 2);
}

TEST_F(NavigatorTest, SameMonthReMarksAnotherMonthReloads) {
  // Opening the navigator has already loaded January, so later loads are counted from here.
  int loads = title_loads;
  win::SendMessage(nav, MSG_SET_DATE, 0, PACK_DATE(date(2028, 1, 5)));
  EXPECT_EQ(title_loads, loads);
  EXPECT_EQ(item(160), "Wednesday");
  win::SendMessage(nav, MSG_SET_DATE, 0, PACK_DATE(date(2028, 2, 14)));
  EXPECT_EQ(title_loads, loads + 1);
  EXPECT_EQ(item(156), " Carnival ");
  EXPECT_EQ(item(250), "3/2028");
  win::SendMessage(nav, MSG_SET_DATE, 0, PACK_DATE(date(2028, 2, 15)));
  EXPECT_EQ(title_loads, loads + 1);
  // The table still holds the title of the 14th, but the 15th has none, so the banner text
  // returns.
  EXPECT_EQ(item(156), "Marovane by VTX");
}

TEST_F(NavigatorTest, NoUserShowsTheBannerAndLoadsNothing) {
  session.client.current_user = kNoUser;
  int loads = title_loads;
  win::SendMessage(nav, MSG_SET_DATE, 0, PACK_DATE(date(2028, 2, 14)));
  EXPECT_EQ(title_loads, loads);
  EXPECT_EQ(item(156), "Marovane by VTX");
}

TEST_F(NavigatorTest, SetDateTellsTheListViewTheQuietOneDoesNot) {
  to_list.clear();
  win::SendMessage(nav, MSG_SET_DATE, 0, PACK_DATE(date(2028, 1, 6)));
  EXPECT_EQ(to_list, std::vector<win::UINT>{MSG_LIST_RELOAD_DATE});
  to_list.clear();
  win::SendMessage(nav, MSG_SET_DATE_QUIET, 0, PACK_DATE(date(2028, 1, 7)));
  EXPECT_TRUE(to_list.empty());
  EXPECT_EQ(session.client.selected_date, date(2028, 1, 7));
}

TEST_F(NavigatorTest, TypingADate) {
  typed = "3/4/28";
  win::PostMessage(nav, MSG_TYPE_DATE, 0, 0);
  desk.settle();
  EXPECT_EQ(asked_with, "01/31/28");
  EXPECT_EQ(session.client.selected_date, date(2028, 3, 4));
  typed = "not a date";
  DosDate before = session.client.selected_date;
  command(512);
  EXPECT_EQ(session.client.selected_date, before);
  EXPECT_EQ(beeps(), 1);
  // No answer stands for a cancelled prompt, so the beep count stays at 1.
  typed.reset();
  command(512);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(NavigatorTest, BannersWithDayAndWeek) {
  host.day_of_year = true;
  list = win::HWND{};  // the daily view's form: the full date
  // 1 January 2023 is a Sunday and so opens week 1, while 1 January 2028 is a Saturday, before the
  // first Sunday, and gives week 0.
  SET_DATE_BANNER(host, nav, date(2023, 1, 1), 150, 3);
  EXPECT_EQ(item(150), "1/1/2023 Day: 1 Week: 1");
  SET_DATE_BANNER(host, nav, date(2028, 1, 1), 150, 3);
  EXPECT_EQ(item(150), "1/1/2028 Day: 1 Week: 0");
  SET_DATE_BANNER(host, nav, date(2028, 3, 1), 150, 2);
  EXPECT_EQ(item(150), "1/3/2028 Day: 61 Week: 9");
  SET_DATE_BANNER(host, nav, date(2028, 3, 1), 150, 1);
  EXPECT_EQ(item(150), "3/2028");
  EXPECT_EQ(week_of_year(date(2028, 1, 2)), 1);
}

TEST_F(NavigatorTest, AClickOnADayMovesTheSelectedDate) {
  win::HWND grid = win::GetDlgItem(nav, kThisMonthGrid);
  ASSERT_TRUE(grid);
  win::RECT r{};
  win::GetClientRect(grid, &r);
  // The grid is 7 by 7 cells with no days in the top row, row 0: 1 January sits in row 1, 2 to 8
  // in row 2 and 9 to 15 in row 3. The half cell added below aims at the centre.
  int w = r.right / 7, h = r.bottom / 7;
  // January 2028 begins on a Saturday: 10 January is in row 3, column 1.
  desk.click(grid, {w + w / 2, 3 * h + h / 2});
  EXPECT_EQ(session.client.selected_date, date(2028, 1, 10));
  // The grid's keys step as the buttons do.
  win::SetFocus(grid);
  desk.key(win::VK_RIGHT);
  EXPECT_EQ(session.client.selected_date, date(2028, 1, 11));
  desk.key(win::VK_DOWN);
  // Down steps a whole month, not a week, which takes the selection into February.
  EXPECT_EQ(session.client.selected_date, date(2028, 2, 11));
}

TEST_F(NavigatorTest, APictureWithAHoliday) {
  win::SendMessage(nav, MSG_SET_DATE, 0, PACK_DATE(date(2028, 2, 14)));
  desk.settle();
  win::Surface picture = desk.picture(nav);
  win::write_png(picture, std::string(MRV_VIEWS_TEST_OUTPUT_DIR) + "/navigator_holiday.png");
  // The title line in yellow on dark red.
  win::HWND title = win::GetDlgItem(nav, 156);
  win::RECT r{};
  win::GetClientRect(title, &r);
  // A corner pixel shows the background, as the text is centred and this control has no frame.
  EXPECT_EQ(desk.pixel(title, {1, 1}), win::RGB(128, 0, 0));
  // Without a title: the banner text in navy on light grey, and the counts on light yellow.
  win::SendMessage(nav, MSG_SET_DATE, 0, PACK_DATE(date(2028, 2, 15)));
  desk.settle();
  EXPECT_EQ(desk.pixel(title, {1, 1}), win::RGB(192, 192, 192));
  win::Surface banner = desk.picture(title);
  bool navy = false;
  for (int y = 0; y < banner.height(); ++y)
    for (int x = 0; x < banner.width(); ++x) navy |= banner.pixel(x, y) == win::RGB(0, 0, 128);
  EXPECT_TRUE(navy);
  // Three pixels in, to get past the black frame drawn around this control.
  EXPECT_EQ(desk.pixel(win::GetDlgItem(nav, 164), {3, 3}), win::RGB(255, 255, 198));
}

}  // namespace
}  // namespace mrv::views
