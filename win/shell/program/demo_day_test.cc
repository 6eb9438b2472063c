// mrvw3 on the demo data, headless, as a user tries it: Anna Berg logs on to her busy today in the daily view
// (meetings with guests over one another, the busy bar), Right goes to tomorrow's holiday and a click on its day
// in the month grid does too; from the start screen Alt+D shows today and Enter opens the selected
// appointment in the item editor. The pictures (in the tests' nominal fonts) and the window trees are written beside
// the test's build; the demo is dated by the real clock, so they change with the day.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/core/window_dump.h"
#include "store/base/clock.h"
#include "store/dates/calendar.h"
#include "store/dates/day_number.h"
#include "win/shell/program/demo_fixture.h"
#include "win/views/month_grid/month_grid.h"

namespace mrv::shell {
namespace {

class DemoDay : public DemoTest {
 protected:
  DemoDay() {
    today_ = iso_date(made_["today"]);
    holiday_ = iso_date(made_["holiday"]);
    week_ = iso_date(made_["week"]);
    clock_.set(SystemClock().now());
  }

  void shoot(const std::string& name) {
    const std::string base = std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/" + name;
    win::write_png(desk_.screen(), base + ".png");
    std::ofstream(base + ".txt") << win::dump_window_tree(find("Marovane"));
  }
  std::string count(int id) { return desk_.text(win::GetDlgItem(view_, id)); }
  // The appointments of the date in Anna's book: the demo's own on its day and the holiday, and her meetings of
  // the demo's week (Monday to Friday), which share a date with those when the test runs early in the week.
  std::string appointments(int own, const DosDate& date) const {
    static const int kAnnasWeek[] = {1, 1, 2, 1, 0};
    const int at = GET_DAY_NUMBER(date) - GET_DAY_NUMBER(week_);
    return std::to_string(own + (at >= 0 && at < 5 ? kAnnasWeek[at] : 0));
  }
  win::HWND view_;
  DosDate today_{}, holiday_{}, week_{};
};

TEST_F(DemoDay, AnnasTodayRightAndAGridClickReachTheHoliday) {
  write_ini("Marovane", "DefaultScreen", "daily");
  start_on_demo("Anna Berg");
  ASSERT_TRUE(desk_.running());
  view_ = client_->shell.daily_view;
  ASSERT_TRUE(view_);
  Session& session = client_->shell.session;
  EXPECT_EQ(session.client.selected_date, today_);
  EXPECT_EQ(count(203), appointments(7, today_))
      << "her meeting, the visit over it, the declined lunch, the copy, the weekly briefing, the notice of the "
         "cancelled lunch, the imported call";
  EXPECT_NE(count(303), "0") << "the task due yesterday";
  EXPECT_EQ(count(403), "2") << "the e-note sent to her and the phone message taken for her";
  shoot("demo_today");

  win::SetFocus(win::GetDlgItem(view_, 59));
  desk_.key(win::VK_RIGHT);
  desk_.settle();
  EXPECT_EQ(session.client.selected_date, holiday_);
  EXPECT_EQ(count(203), appointments(1, holiday_)) << "the holiday";
  shoot("demo_holiday");

  desk_.key(win::VK_LEFT);
  desk_.settle();
  ASSERT_EQ(session.client.selected_date, today_);
  // The holiday's cell: in this month's grid, or, when tomorrow begins a month, in the next month's.
  const bool next_month = holiday_.month != today_.month;
  win::HWND grid = win::GetDlgItem(view_, next_month ? views::kNextMonthGrid : views::kThisMonthGrid);
  win::RECT r{};
  win::GetClientRect(grid, &r);
  DosDate first = holiday_;
  first.day = 1;
  const int cell = GET_WEEKDAY(first) + holiday_.day - 1;
  const int w = r.right / 7, h = r.bottom / 7;
  desk_.click(grid, win::POINT{(cell % 7) * w + w / 2, (cell / 7 + 1) * h + h / 2});
  desk_.settle();
  EXPECT_EQ(session.client.selected_date, holiday_);
  EXPECT_EQ(count(203), appointments(1, holiday_));
  shoot("demo_holiday_picked");
  desk_.post(find("Marovane"), win::WM_CLOSE, 0, 0);
  desk_.settle();
}

TEST_F(DemoDay, AltDShowsTodayAndEnterOpensTheEditor) {
  start_on_demo("Anna Berg");
  ASSERT_TRUE(desk_.running());
  desk_.key('D', {win::VK_MENU});
  desk_.settle();
  view_ = client_->shell.daily_view;
  ASSERT_TRUE(view_);
  EXPECT_TRUE(win::IsWindowVisible(view_));
  EXPECT_EQ(client_->shell.session.client.selected_date, today_);
  win::SetFocus(win::GetDlgItem(view_, 59));
  desk_.key(win::VK_RETURN);
  desk_.settle();
  win::HWND editor = client_->shell.item_editor_window;
  ASSERT_TRUE(editor);
  EXPECT_EQ(desk_.text(editor).rfind("Appointments  (", 0), 0u) << desk_.text(editor);
  shoot("demo_editor");
  desk_.key(win::VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(win::IsWindow(editor));
  desk_.post(find("Marovane"), win::WM_CLOSE, 0, 0);
  desk_.settle();
}

}  // namespace
}  // namespace mrv::shell
