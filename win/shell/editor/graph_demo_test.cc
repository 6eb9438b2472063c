// mrvw3 on the demo data, headless, on the demo's Monday: Anna Berg opens the group graph from the menu, picks
// $SALES with People, and the week's bars show what `mrvtool busy` reads for her, Carl and Eva; a click on
// Monday lists the three; Zoom Out; a drag over Friday 10:00-11:00 and Make Appointment open the editor on that
// time with the three as guests, and OK books it in their books. From the editor, the graph and the Select Time
// strip each hand a time back. The monthly view of $SALES and $ROOMS books a marked Friday hour for all, and a
// marked Monday hour meets the conflict menu.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <tuple>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/menus/menu_paint.h"
#include "store/base/bitmap.h"
#include "store/base/clock.h"
#include "store/dates/dates.h"
#include "tests/run_tool.h"
#include "win/shell/editor/editor_controls.h"
#include "win/shell/editor/select_time.h"
#include "win/shell/picker/picker_rows.h"
#include "win/shell/program/demo_fixture.h"
#include "win/views/frame_commands.h"
#include "win/views/graph/busy_bar.h"
#include "win/views/graph/graph_controls.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/monthly/monthly_controls.h"
#include "win/views/monthly/monthly_view.h"

namespace mrv::shell {
namespace {

using views::kGgFirstBar;
using views::kGgFirstRow;

constexpr const char* kGraphTitle = "People / Resource Group Graph";

// "HH:MM-HH:MM" runs back into a map.
SlotMap map_of(const nlohmann::json& runs) {
  SlotMap m{};
  for (const auto& run : runs) {
    const std::string r = run;
    // Times become quarter hours since midnight, read from fixed text positions, so hours need two
    // digits. "09:00-11:30" gives 36 and 46, that is ten slots from slot 36.
    const int from = std::stoi(r.substr(0, 2)) * 4 + std::stoi(r.substr(3, 2)) / 15;
    const int to = std::stoi(r.substr(6, 2)) * 4 + std::stoi(r.substr(9, 2)) / 15;
    SET_SLOTS(m.bits, from, to - from);
  }
  return m;
}

// Drives the client through desk_ and reads the stored result with mrvtool from the same data
// directory. The demo's Monday is kept twice: as text for the tool's command line and as a date
// for the views.
class GraphDemo : public DemoTest {
 protected:
  GraphDemo() {
    week_ = made_["week"];
    monday_ = iso_date(week_);
    // The client's today becomes the demo's Monday, whatever the real date. The graph's first row
    // and the monthly view's Home key are both checked against it.
    clock_.set(DosDateTime{{0, 0, 0, 9}, monday_});
    // Selects the 24-hour clock, which comparisons with "16:00" or "24:00" rely on.
    win::WriteProfileString("intl", "iTime", "1");
  }
  // Runs after each test, a failed one too, so a booking that leaves the data inconsistent shows
  // up even when the test's own checks pass.
  void TearDown() override {
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + data_);
    EXPECT_EQ(status, 0) << out;
  }
  void start(const char* screen) {
    // Written before the client starts, so that it comes up in the wanted view.
    write_ini("Marovane", "DefaultScreen", screen);
    start_on_demo("Anna Berg");
    ASSERT_TRUE(desk_.running());
  }
  void shoot(win::HWND w, const std::string& name) {
    win::write_png(desk_.picture(w), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }
  void press_button(win::HWND dlg, int id) {
    desk_.click(win::GetDlgItem(dlg, id), win::POINT{4, 4});
    desk_.settle();
  }
  // Takes the first row whose text contains the name, so "SALES" finds "$SALES". The list is not
  // scrolled: a name has to be among the rows shown. A failed ASSERT leaves only this function,
  // and the calling test goes on.
  void pick(const std::vector<std::string>& names) {
    win::HWND picker = find("Select Member or Group");
    ASSERT_TRUE(picker);
    for (const std::string& name : names) {
      int found = -1;
      for (int r = 0; r < kRowCount && found < 0; ++r)
        if (desk_.text(win::GetDlgItem(picker, row_control(r))).find(name) != std::string::npos) found = r;
      ASSERT_GE(found, 0) << name;
      desk_.double_click(picker, row_point(picker, found));
      desk_.settle();
    }
    press_button(picker, 55);
    EXPECT_FALSE(win::IsWindow(picker));
  }
  // A row's controls lie 100 numbers above those of the row before.
  std::string bar(win::HWND graph, int row) { return desk_.text(win::GetDlgItem(graph, kGgFirstBar + 100 * row)); }
  std::string label(win::HWND graph, int row) { return desk_.text(win::GetDlgItem(graph, kGgFirstRow + 100 * row)); }
  // The middle of the quarter hour at the time on a bar, in the dialog's client coordinates (7:00 shown first).
  win::POINT bar_point(win::HWND graph, int row, int hour, int minute) {
    win::HWND b = win::GetDlgItem(graph, kGgFirstBar + 100 * row);
    win::RECT r{};
    win::GetWindowRect(b, &r);
    // Treats the bar as text in which each character is equally wide, one per quarter hour after
    // the leading ones.
    const int char_width = (r.right - r.left) / views::kBarLength;
    // Three characters stand before the first quarter. For 10:00 the index is 3 + 3 * 4 + 0 = 15,
    // and half a character more reaches its middle.
    win::POINT p{r.left + (3 + (hour - 7) * 4 + minute / 15) * char_width + char_width / 2, (r.top + r.bottom) / 2};
    // GetWindowRect gave screen coordinates, while the desk's mouse calls here take a point in the
    // graph's client area.
    win::ScreenToClient(graph, &p);
    return p;
  }
  // The middle of a quarter hour's busy block on the Select Time strip, in the dialog's client coordinates.
  win::POINT strip_point(win::HWND strip, int hour, int minute, int first_hour = 7) {
    win::RECT client{};
    win::GetClientRect(strip, &client);
    // The strip is centred in the client area, so its left edge depends on the dialog's width.
    const int left = (client.right - kStripWidth) / 2;
    // Counts quarters from the first hour shown: 11:15 is number 17 when the strip starts at 7:00.
    // Once the strip has scrolled, callers must pass the new first hour.
    return win::POINT{left + ((hour - first_hour) * 4 + minute / 15) * kQuarterWidth + kQuarterWidth / 2,
                      kStripTop + kBlocksBelow + kBlocksHeight / 2};
  }
  // The colour in the middle of a quarter's block; the test expects red for busy and white for
  // free.
  win::COLORREF strip_pixel(win::HWND strip, int hour, int minute, int first_hour = 7) {
    win::POINT p = strip_point(strip, hour, minute, first_hour);
    win::ClientToScreen(strip, &p);
    win::RECT window{};
    win::GetWindowRect(strip, &window);
    // The picture covers the whole window with its frame, so the point goes by way of the screen
    // to an offset from the window's corner.
    return desk_.picture(strip).pixel(p.x - window.left, p.y - window.top);
  }
  // Free and busy runs as the tool reads them from the stored data, starting at the demo's Monday:
  // "combined" has one entry per day, "members" one list per user number.
  nlohmann::json busy(const std::string& guests, int days) {
    auto [out, status] = testing::run_tool(
        MRVTOOL_PROGRAM, "busy --data " + data_ + " --guests " + guests + " --date " + week_ + " --days " + std::to_string(days));
    EXPECT_EQ(status, 0) << out;
    return nlohmann::json::parse(out);
  }
  nlohmann::json records(int user, const std::string& date, const std::string& start) {
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "book --data " + data_ + " " + std::to_string(user) +
                                                                " appointments --date " + date);
    EXPECT_EQ(status, 0) << out;
    nlohmann::json found = nlohmann::json::array();
    const nlohmann::json book = nlohmann::json::parse(out);
    for (const auto& day : book["days"])
      for (const auto& r : day["records"])
        if (!r["deleted"].get<bool>() && r["start"] == start) found.push_back(r);
    return found;
  }
  std::string friday() { return day_text(4); }
  std::string day_text(int weekday) {
    DosDate d = monday_;
    // ADD_DAYS changes its argument, so it works on a copy and monday_ stays the base for later
    // calls.
    ADD_DAYS(d, weekday);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year.get(), d.month, d.day);
    return text;
  }
  std::string week_;
  DosDate monday_{};
};

// Walks the graph down to single items and back, then books from a dragged selection. The bars are
// compared with the tool's answer, not with fixed text, so they follow the demo data.
TEST_F(GraphDemo, AnnaBooksAFridayHourFreeForAllOfSales) {
  start("list");
  desk_.post(client_->shell.main_window, win::WM_COMMAND, kCmdGroupGraph, 0);
  desk_.settle();
  win::HWND graph = find(kGraphTitle);
  ASSERT_TRUE(graph);
  EXPECT_EQ(label(graph, 0), "Monday");
  press_button(graph, views::kGgPeople);
  pick({"SALES"});
  ASSERT_TRUE(win::IsWindow(graph));

  // Asks about the same people the graph now shows, for the seven days of its rows.
  const nlohmann::json expected = busy("1,1201", 7);
  for (int row = 0; row < 7; ++row)
    EXPECT_EQ(bar(graph, row), views::busy_bar_text(make_hour_minute(7, 0), map_of(expected["combined"][row]), true, {}))
        << "day " << row;
  EXPECT_NE(bar(graph, 0).find(char(views::kBarBusy)), std::string::npos) << "Monday's weekly planning";
  shoot(graph, "graph_demo_week");

  // The button at the left of a row goes one level down: from the days to that day's members, then
  // from a member to that person's items.
  press_button(graph, kGgFirstRow);  // Monday: its members
  EXPECT_EQ(label(graph, 0), "Anna Berg");
  EXPECT_EQ(label(graph, 1), "Carl Dahl");
  EXPECT_EQ(label(graph, 2), "Eva Fisk");
  // The group has three members, so the fourth row stays empty.
  EXPECT_EQ(label(graph, 3), "");
  EXPECT_EQ(bar(graph, 1), views::busy_bar_text(make_hour_minute(7, 0), map_of(expected["members"]["2"][0]), true, {}));
  shoot(graph, "graph_demo_members");
  press_button(graph, kGgFirstRow);  // Anna's items
  EXPECT_NE(bar(graph, 0).find("Weekly planning"), std::string::npos) << bar(graph, 0);
  EXPECT_NE(label(graph, 0).find("09:00"), std::string::npos) << label(graph, 0);
  shoot(graph, "graph_demo_items");
  press_button(graph, views::kGgZoomOut);
  press_button(graph, kGgFirstRow + 100);  // Carl grants Anna his descriptions in the graph
  EXPECT_NE(bar(graph, 0).find("Weekly planning"), std::string::npos) << bar(graph, 0);
  press_button(graph, views::kGgZoomOut);
  press_button(graph, kGgFirstRow + 200);  // Eva does not
  EXPECT_NE(bar(graph, 0).find("Access Denied"), std::string::npos) << bar(graph, 0);
  press_button(graph, views::kGgZoomOut);
  // The first press led from Eva's items to the members; this one leads back to the week, where
  // row 4 is Friday.
  press_button(graph, views::kGgZoomOut);
  EXPECT_EQ(label(graph, 4), "Friday");

  // The quarter under the release point is not part of the selection: letting go on 11:00 gives an
  // end of 11:00, not 11:15.
  desk_.drag(graph, bar_point(graph, 4, 10, 0), bar_point(graph, 4, 11, 0));
  desk_.settle();
  // Only the first five characters are compared, so anything the field shows after the time does
  // not matter.
  EXPECT_EQ(desk_.text(win::GetDlgItem(graph, views::kGgStartField)).substr(0, 5), "10:00");
  EXPECT_EQ(desk_.text(win::GetDlgItem(graph, views::kGgEndField)).substr(0, 5), "11:00");
  EXPECT_EQ(desk_.text(win::GetDlgItem(graph, views::kGgBanner)).substr(0, 6), "Friday");
  EXPECT_NE(bar(graph, 4).find(char(views::kBarSelectedFree)), std::string::npos);
  shoot(graph, "graph_demo_selected");
  press_button(graph, views::kGgMakeAppointment);
  // Opened from the menu, the graph closes and a new editor takes over the time and the guests.
  EXPECT_FALSE(win::IsWindow(graph));
  win::HWND editor = find("Appointments  (Create)");
  ASSERT_TRUE(editor);
  EXPECT_EQ(desk_.text(win::GetDlgItem(editor, kEdStartTime)).substr(0, 5), "10:00");
  EXPECT_EQ(desk_.text(win::GetDlgItem(editor, kEdEndTime)).substr(0, 5), "11:00");
  EXPECT_EQ(desk_.text(win::GetDlgItem(editor, kEdStartWeekday)), "Friday");
  desk_.click(win::GetDlgItem(editor, kEdDescription), win::POINT{8, 8});
  desk_.type("Sales forecast");
  desk_.settle();
  shoot(editor, "graph_demo_editor");
  press_button(editor, win::IDOK);
  EXPECT_FALSE(win::IsWindow(editor));
  // The client is closed before the tool reads what was booked.
  desk_.post(find("Marovane"), win::WM_CLOSE, 0, 0);
  desk_.settle();

  for (int user : {1, 2, 3}) {
    const nlohmann::json found = records(user, friday(), "10:00");
    ASSERT_EQ(found.size(), 1u) << "user " << user;
    // Each guest's copy names user 1, Anna, as the owner; the duration of 4 is the hour in
    // quarters.
    EXPECT_EQ(found[0]["owner"], 1);
    EXPECT_EQ(found[0]["duration"], 4);
  }
  EXPECT_EQ(records(4, friday(), "10:00").size(), 0u) << "Hugo is no member of $SALES";
}

// Here the editor is open first, and the graph and the strip work on its times. It is cancelled at
// the end, so the test books nothing.
TEST_F(GraphDemo, TheEditorsGraphAndSelectTimeHandATimeBack) {
  start("daily");
  win::HWND view = client_->shell.daily_view;
  ASSERT_TRUE(view);
  win::SetFocus(win::GetDlgItem(view, 59));
  desk_.key(win::VK_INSERT);
  desk_.settle();
  win::HWND editor = find("Appointments  (Create)");
  ASSERT_TRUE(editor);

  press_button(editor, kEdGraph);
  win::HWND graph = find(kGraphTitle);
  ASSERT_TRUE(graph);
  // Opened from the editor, the graph hides the Zoom Out button that the menu's graph offers.
  EXPECT_FALSE(win::IsWindowVisible(win::GetDlgItem(graph, views::kGgZoomOut)));
  desk_.drag(graph, bar_point(graph, 0, 16, 0), bar_point(graph, 0, 17, 0));
  desk_.settle();
  press_button(graph, views::kGgMakeAppointment);
  EXPECT_FALSE(win::IsWindow(graph));
  // The same editor window is still open; the graph has only changed its fields.
  EXPECT_EQ(desk_.text(win::GetDlgItem(editor, kEdStartTime)).substr(0, 5), "16:00");
  EXPECT_EQ(desk_.text(win::GetDlgItem(editor, kEdEndTime)).substr(0, 5), "17:00");

  press_button(editor, kEdSelectTime);
  win::HWND strip = find("Select Time");
  ASSERT_TRUE(strip);
  // The strip starts from the time the graph has just handed over.
  EXPECT_EQ(desk_.text(win::GetDlgItem(strip, kSelStartField)).substr(0, 5), "16:00");
  shoot(strip, "select_time_demo");
  // Anna's Monday from 7:00: busy 9:00-11:30, 15:00-15:30 and 18:00-18:30; the lunch she declined is free.
  for (auto [hour, minute, red] : {std::tuple{9, 0, true}, {11, 15, true}, {11, 30, false}, {12, 0, false},
                                   {15, 0, true}, {16, 0, false}, {18, 15, true}})
    EXPECT_EQ(strip_pixel(strip, hour, minute), win::RGB(255, 0, 0) * red + win::RGB(255, 255, 255) * !red)
        << hour << ":" << minute;
  // The end dragged past the strip: it stops at 24:00, with 12:00 to 24:00 shown.
  desk_.drag(strip, strip_point(strip, 16, 45), win::POINT{strip_point(strip, 18, 0).x + 400, strip_point(strip, 18, 0).y}, 8);
  desk_.settle();
  EXPECT_EQ(desk_.text(win::GetDlgItem(strip, kSelEndField)).substr(0, 5), "24:00");
  // The strip has scrolled during the drag, so the first hour is now given as 12.
  EXPECT_EQ(strip_pixel(strip, 12, 0, 12), win::RGB(255, 255, 255)) << "12:00 first";
  win::SendDlgItemMessage(strip, kSelEndField, win::EM_SETSEL, 0, win::MAKELONG(0, 0x7FFF));
  desk_.click(win::GetDlgItem(strip, kSelEndField), win::POINT{4, 4});
  // The click puts the caret into the field and drops the selection. Selecting again makes the
  // typing replace "24:00" rather than add to it.
  win::SendDlgItemMessage(strip, kSelEndField, win::EM_SETSEL, 0, win::MAKELONG(0, 0x7FFF));
  desk_.type("18:30");
  // Tab leaves the field before OK is pressed, as a user would after typing.
  desk_.key(win::VK_TAB);
  desk_.settle();
  press_button(strip, win::IDOK);
  EXPECT_FALSE(win::IsWindow(strip));
  EXPECT_EQ(desk_.text(win::GetDlgItem(editor, kEdEndTime)).substr(0, 5), "18:30");
  press_button(editor, win::IDCANCEL);
  desk_.post(find("Marovane"), win::WM_CLOSE, 0, 0);
  desk_.settle();
}

// A point in the monthly grid's cell of a day and an hour, on its first quarter (7:00 the first row, an hour a row).
win::POINT month_point(win::HWND view, int day, int hour) {
  win::RECT r{};
  win::GetWindowRect(win::GetDlgItem(view, views::kMonthlyGrid), &r);
  // The grid has 31 columns whatever the month, after a border of one pixel.
  const int column = (r.right - r.left - 1) / 31;
  // An hour is 16 pixels high, so a quarter has 4 and the offset of 2 falls into the first. The
  // point for 10:00 lies 1 + 3 * 16 + 2 = 51 pixels below the grid's top.
  win::POINT p{r.left + 1 + (day - 1) * column + column / 2, r.top + 1 + (hour - 7) * 16 + 2};
  win::ScreenToClient(view, &p);
  return p;
}

// Marks one hour that meets a conflict and one that is free. The busy hour must leave the books as
// they were; the free one must reach all three people and a single room.
TEST_F(GraphDemo, TheMonthlyViewBooksAMarkedFridayHourForSalesAndARoom) {
  start("list");
  desk_.post(client_->shell.main_window, win::WM_COMMAND, kCmdMonthlyMode, 0);
  desk_.settle();
  win::HWND view = client_->monthly_view;
  ASSERT_TRUE(view);
  press_button(view, views::kMonthlyPeople);
  pick({"SALES"});
  press_button(view, views::kMonthlyResources);
  pick({"ROOMS"});
  EXPECT_EQ(win::SendDlgItemMessage(view, views::kMonthlyPeopleList, win::LB_GETCOUNT, 0, 0), 3) << "Anna, Carl, Eva";
  // The group of rooms is one line in the list, unlike $SALES, which is listed by its members.
  EXPECT_EQ(win::SendDlgItemMessage(view, views::kMonthlyResourceList, win::LB_GETCOUNT, 0, 0), 1) << "the pool";
  shoot(view, "monthly_demo_sales");

  // The keys: Right steps a day, Home goes back to today.
  win::SetFocus(win::GetDlgItem(view, views::kMonthlyFocus));
  desk_.key(win::VK_RIGHT);
  desk_.settle();
  DosDate tuesday = monday_;
  ADD_DAYS(tuesday, 1);
  EXPECT_TRUE(client_->shell.session.client.selected_date == tuesday);
  desk_.key(win::VK_HOME);
  desk_.settle();
  // Home returns to Monday because the fixture's clock says that this is today.
  EXPECT_TRUE(client_->shell.session.client.selected_date == monday_);

  const auto records_at = [this](int user, int weekday, const std::string& start) {
    return records(user, day_text(weekday), start).size();
  };
  // Counted before the conflicting drag, so that the last check can show that the number is
  // unchanged.
  const std::size_t mondays_nine = records_at(1, 0, "09:00");
  DosDate monday = monday_;
  desk_.post(view, views::MSG_SET_DATE, 0, views::PACK_DATE(monday));
  desk_.settle();
  desk_.drag(view, month_point(view, monday.day, 9), month_point(view, monday.day, 10));
  desk_.settle();
  win::HWND menu = desk_.find(win::kPopupMenuClass, nullptr);
  ASSERT_TRUE(menu) << "the conflict menu: Anna, Carl and Eva are busy";
  shoot(menu, "monthly_demo_conflicts");
  desk_.key(win::VK_ESCAPE);
  // Escape closes the menu without a choice, after which no editor may open.
  desk_.settle();
  EXPECT_FALSE(desk_.find(win::kPopupMenuClass, nullptr));
  EXPECT_FALSE(find("Appointments  (Create)"));

  DosDate friday_date = monday_;
  ADD_DAYS(friday_date, 4);
  // month_point knows only the day number, and Friday can fall in the month after Monday's, so the
  // view must show Friday's month first.
  desk_.post(view, views::MSG_SET_DATE, 0, views::PACK_DATE(friday_date));
  desk_.settle();
  // Pressed and moved without a release, because the feedback texts are visible only while the
  // marking lasts.
  desk_.press(view, month_point(view, friday_date.day, 10));
  desk_.move_mouse(view, month_point(view, friday_date.day, 11));
  desk_.settle();
  const std::string feedback = desk_.text(win::GetDlgItem(view, views::kMonthlyFeedbackTime));
  EXPECT_EQ(feedback.substr(0, 8), "   Time:") << feedback;
  EXPECT_NE(feedback.find("10:00"), std::string::npos) << feedback;
  EXPECT_NE(feedback.find("11:00"), std::string::npos) << feedback;
  EXPECT_NE(desk_.text(win::GetDlgItem(view, views::kMonthlyFeedbackOwner)).find("Anna Berg"), std::string::npos);
  shoot(view, "monthly_demo_marking");
  desk_.release(view, month_point(view, friday_date.day, 11));
  desk_.settle();
  EXPECT_FALSE(win::IsWindowVisible(win::GetDlgItem(view, views::kMonthlyFeedbackTime)));
  win::HWND editor = find("Appointments  (Create)");
  ASSERT_TRUE(editor);
  EXPECT_EQ(desk_.text(win::GetDlgItem(editor, kEdStartTime)).substr(0, 5), "10:00");
  // Released on the first quarter of the 11:00 row, the marking ends at 11:00 and leaves that
  // quarter out.
  EXPECT_EQ(desk_.text(win::GetDlgItem(editor, kEdEndTime)).substr(0, 5), "11:00");
  desk_.click(win::GetDlgItem(editor, kEdDescription), win::POINT{8, 8});
  desk_.type("Fair stand");
  desk_.settle();
  press_button(editor, win::IDOK);
  EXPECT_FALSE(win::IsWindow(editor));

  // Carl picked in the list, then Monday's number: his day with its boxes.
  desk_.post(view, views::MSG_SET_DATE, 0, views::PACK_DATE(monday));
  desk_.settle();
  // The -1 starts the search at the top of the list, and the message matches the beginning of a
  // line.
  const int carl = static_cast<int>(win::SendDlgItemMessage(view, views::kMonthlyPeopleList, win::LB_FINDSTRING,
                                                            static_cast<win::WPARAM>(-1), win::ParamRef<const char>("Carl Dahl")));
  ASSERT_GE(carl, 0);
  win::SendDlgItemMessage(view, views::kMonthlyPeopleList, win::LB_SETCURSEL, static_cast<win::WPARAM>(carl), 0);
  // LB_SETCURSEL does not notify the parent, so the selection change that a user's click would
  // cause is posted by hand.
  desk_.post(view, win::WM_COMMAND, views::kMonthlyPeopleList, win::MAKELONG(0, win::LBN_SELCHANGE));
  desk_.settle();
  EXPECT_EQ(desk_.text(win::GetDlgItem(view, views::kMonthlyZoomLabel)), "Appointments for: Carl Dahl");
  // One control serves as People and as Zoom Out, depending on whether a single person is shown.
  EXPECT_EQ(desk_.text(win::GetDlgItem(view, views::kMonthlyPeople)), "Zoom Out");
  win::POINT number = month_point(view, monday.day, 7);
  // The point for 7:00 lies 3 pixels below the grid's top, so this puts it 7 pixels above.
  number.y -= 10;  // the day-number row above the grid
  desk_.click(view, number);
  desk_.settle();
  shoot(view, "monthly_demo_detail_day");
  press_button(view, views::kMonthlyPeople);  // Zoom Out
  EXPECT_EQ(desk_.text(win::GetDlgItem(view, views::kMonthlyPeople)), "People");
  desk_.post(find("Marovane"), win::WM_CLOSE, 0, 0);
  desk_.settle();

  for (int user : {1, 2, 3}) EXPECT_EQ(records_at(user, 4, "10:00"), 1u) << "user " << user;
  // Either room may have been taken, so the two counts are added: exactly one booking between
  // users 6 and 7.
  EXPECT_EQ(records_at(6, 4, "10:00") + records_at(7, 4, "10:00"), 1u) << "one room of the pool";
  EXPECT_EQ(records_at(1, 0, "09:00"), mondays_nine) << "the dismissed menu booked nothing";
}

}  // namespace
}  // namespace mrv::shell
