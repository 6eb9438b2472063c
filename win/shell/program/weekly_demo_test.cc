// mrvw3 on the demo data, headless, on the demo's Monday morning: Anna Berg's View > Weekly (Personal) shows
// Monday to Friday with her "Weekly planning", Carl's "Budget review" and Eva's "Customer call" (her guest
// copies) and the days' counts; "Weekly planning" dragged to Friday and Enter at "Move/Copy Group Appointment"
// moves it in every guest's book: `mrvtool book` finds it on Friday at 09:00 for Carl, Eva and Room A, and on
// Monday at most the notice of the change; `mrvtool check` is clean. "Month" picks a date in "Select Date".
// The pictures are written beside the build.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/win/gdi/png_writer.h"
#include "store/dates/dates.h"
#include "tests/run_tool.h"
#include "win/shell/program/demo_fixture.h"
#include "win/views/frame_commands.h"
#include "win/views/navigator/navigator.h"
#include "win/views/weekly/weekly_view.h"

namespace mrv::shell {
namespace {

class WeeklyDemo : public DemoTest {
 protected:
  WeeklyDemo() {
    monday_text_ = made_["week"];
    monday_ = iso_date(monday_text_);
    clock_.set(DosDateTime{{0, 0, 8, 0}, monday_});
    write_ini("Marovane", "DefaultScreen", "daily");
  }
  // Anna's live 09:00 records of the day in the user's book (her "Weekly planning" alone starts then): "hh:mm",
  // a notice marked.
  std::vector<std::string> records(int user, int weekday) {
    DosDate date = monday_;
    ADD_DAYS(date, weekday);
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "book --data " + data_ + " " + std::to_string(user) +
                                                                " appointments --date " + iso_date_text(date));
    EXPECT_EQ(status, 0) << out;
    const nlohmann::json book = nlohmann::json::parse(out);
    std::vector<std::string> found;
    for (const auto& day : book["days"])
      for (const auto& r : day["records"]) {
        if (r["deleted"].get<bool>() || r["owner"] != 1 || r["start"] != "09:00") continue;
        found.push_back(r["start"].get<std::string>() + ((r["flags"].get<int>() & 0x2000) ? " notice" : ""));
      }
    return found;
  }
  int column_with(views::WeeklyViewState* s, const std::string& text) {
    for (int c = 0; c < views::kWeekColumns; ++c)
      for (int i = 0; i < s->columns[c].list.size(); ++i) {
        std::string line = views::GET_ITEM_LINE_TEXT(s->texts, s->columns[c].list[i], s->columns[c].cache, i, false);
        if (line.find(text) != std::string::npos) return c;
      }
    return -1;
  }
  std::string monday_text_;
  DosDate monday_{};
};

TEST_F(WeeklyDemo, AnnaDragsHerWeeklyPlanningToFriday) {
  start_on_demo("Anna Berg");
  ASSERT_TRUE(desk_.running());
  desk_.post(find("Marovane"), win::WM_COMMAND, kCmdWeeklyMode, 0);
  desk_.settle();
  win::HWND view = client_->weekly_view;
  ASSERT_TRUE(view);
  views::WeeklyViewState* s = views::weekly_view_state(view);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->first_date, monday_);
  EXPECT_EQ(desk_.text(win::GetDlgItem(view, 2401)), "Monday");
  EXPECT_EQ(desk_.text(win::GetDlgItem(view, 2405)), "Friday");
  EXPECT_EQ(column_with(s, "Weekly planning"), 0);
  EXPECT_EQ(column_with(s, "Budget review"), 1) << "Carl's, Anna a guest";
  EXPECT_EQ(column_with(s, "Customer call"), 2) << "Eva's, Anna a guest";
  win::write_png(desk_.screen(), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/weekly_demo.png");

  int planning = -1;
  for (int i = 0; i < s->columns[0].list.size(); ++i)
    if (s->columns[0].list[i].start_hour == 9 && s->columns[0].list[i].owner == 1) planning = i;
  ASSERT_GE(planning, 0);
  const win::RECT box = s->columns[0].layout.box[planning];
  const win::POINT from{box.left + 30, box.top + 8};
  const win::POINT to{s->placed.columns[4].day.left + 30, from.y};
  desk_.press(view, from);
  desk_.settle();
  desk_.move_mouse(view, {(from.x + to.x) / 2, from.y});
  desk_.settle();
  desk_.move_mouse(view, to);
  desk_.settle();
  desk_.release(view, to);
  desk_.settle();
  win::HWND question = find("Question");
  ASSERT_TRUE(question) << "Move/Copy Group Appointment";
  desk_.key(win::VK_RETURN);
  desk_.settle();
  EXPECT_FALSE(win::IsWindow(question));
  desk_.post(find("Marovane"), win::WM_CLOSE, 0, 0);
  desk_.settle();

  for (int user : {1, 2, 3, 6}) {
    EXPECT_EQ(records(user, 4), std::vector<std::string>{"09:00"}) << "Friday, user " << user;
    for (const std::string& r : records(user, 0)) EXPECT_EQ(r, "09:00 notice") << "Monday, user " << user;
  }
  auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + data_);
  EXPECT_EQ(status, 0) << out;
}

// "Month" opens "Select Date" on the selected day: ">>" a month on, "<" a day back, Ok; the week then starts on
// the day picked. The close box leaves the week and SelectedDate as they were.
TEST_F(WeeklyDemo, TheMonthButtonPicksADateInTheDatePicker) {
  start_on_demo("Anna Berg");
  ASSERT_TRUE(desk_.running());
  desk_.post(find("Marovane"), win::WM_COMMAND, kCmdWeeklyMode, 0);
  desk_.settle();
  win::HWND view = client_->weekly_view;
  ASSERT_TRUE(view);
  views::WeeklyViewState* s = views::weekly_view_state(view);
  client_->shell.display.navigator = 0;  // "Navigator Screen: 2 Month": the date picker, not the yearly navigator
  DosDate want = monday_;
  views::NavigatorHost bare;
  bare.session = &client_->shell.session;
  views::NAVIGATION_DATE(bare, 508, want);
  SUBTRACT_DAYS(want, 1);
  desk_.click(win::GetDlgItem(view, 519), win::POINT{4, 4});
  desk_.settle();
  win::HWND picker = find("Select Date");
  ASSERT_TRUE(picker);
  for (int id : {508, 510}) {
    desk_.click(win::GetDlgItem(picker, id), win::POINT{4, 4});
    desk_.settle();
  }
  win::write_png(desk_.picture(picker), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/date_picker.png");
  desk_.click(win::GetDlgItem(picker, 1200), win::POINT{4, 4});
  desk_.settle();
  EXPECT_FALSE(win::IsWindow(picker));
  EXPECT_EQ(s->first_date, want);
  EXPECT_EQ(client_->shell.session.client.selected_date, want);
  desk_.click(win::GetDlgItem(view, 519), win::POINT{4, 4});
  desk_.settle();
  picker = find("Select Date");
  ASSERT_TRUE(picker);
  desk_.click(win::GetDlgItem(picker, 508), win::POINT{4, 4});
  desk_.settle();
  desk_.post(picker, win::WM_CLOSE, 0, 0);  // the close box
  desk_.settle();
  EXPECT_FALSE(win::IsWindow(picker));
  EXPECT_EQ(s->first_date, want) << "closed: nothing changes";
  EXPECT_EQ(client_->shell.session.client.selected_date, want);
  desk_.post(find("Marovane"), win::WM_CLOSE, 0, 0);
  desk_.settle();
}

}  // namespace
}  // namespace mrv::shell
