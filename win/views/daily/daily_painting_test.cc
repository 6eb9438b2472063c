// The daily view as it is drawn: its window trees by layout (golden files beside the test; MRV_UPDATE_GOLDEN=1
// writes them anew) and its painting by pixel probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/core/window_dump.h"
#include "store/marks/day_marks.h"
#include "store/users/system_activity.h"
#include "tests/golden_file.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_view_fixture.h"

namespace mrv::views {
namespace {

// Probes compare pixels for exact equality, so these must match the drawn colours to the last bit.
// kBackground is the colour of working time in the grid.
constexpr win::COLORREF kBackground = win::RGB(255, 255, 128), kNavy = win::RGB(0, 0, 128),
                        kGrey = win::RGB(128, 128, 128), kMaroon = win::RGB(128, 0, 0),
                        kWhite = win::RGB(255, 255, 255), kBlack = win::RGB(0, 0, 0);

void expect_golden(const std::string& name, const std::string& tree) {
  mrv::testing::expect_golden_file("win/views/daily/golden/" + name, tree);
}

class DailyPainting : public testing::DailyWindow {
 public:
  // The share of a row's pixels in the background colour, along a line at y from x0 to x1.
  double working_share(int y, int x0, int x1) {
    // One picture for the whole line; taking it inside the loop would copy the screen for each
    // pixel.
    const win::Surface shot = screen();
    int work = 0;
    for (int x = x0; x < x1; ++x) work += shot.pixel(x, y) == kBackground;
    // x1 must lie right of x0, or this divides by zero. The cast comes first, so that the fraction
    // is kept.
    return double(work) / (x1 - x0);
  }
  // Takes screen coordinates, as rect_of gives them, with the right and bottom edges left out; an
  // empty rectangle gives false.
  bool any_of(const win::RECT& r, win::COLORREF colour) {
    const win::Surface shot = screen();
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (shot.pixel(x, y) == colour) return true;
    return false;
  }
  // Fills in one weekday and leaves the others zero, so the date shown must fall on that weekday.
  // Call it before open(), so that the view finds the hours when it first draws.
  void work_hours(int weekday, HourMinute start, HourMinute end, bool day_off, bool applies = true) {
    WorkHours h{};
    h.magic = kWorkHoursMagic;
    h.applies = applies ? 1 : 0;
    h.start[weekday] = start;
    h.end[weekday] = end;
    h.day_off[weekday] = day_off ? 1 : 0;
    GET_USER_NOTIFY_BITS(session, 1);  // the file of the working hours, made at the first look
    // ASSERT_TRUE leaves just this helper when it fails; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(WRITE_WORK_HOURS(session, 1, h));
  }
  // Writes a picture to look at; no test compares it.
  void picture(const std::string& name) {
    win::write_png(desk.screen(), std::string(MRV_VIEWS_TEST_OUTPUT_DIR) + "/" + name);
  }
};

TEST_F(DailyPainting, GoldenWindowTreesByLayout) {
  struct Case {
    const char* golden;
    int toolbar, entries;
  } cases[] = {
      {"both_panes.txt", 64, kDailyBothPanes},
      {"no_tool_bar.txt", 3, kDailyBothPanes},
      {"tasks_only.txt", 64, kDailyTasksOnly},
      {"enotes_only.txt", 64, kDailyENotesOnly},
  };
  for (const auto& c : cases) {
    // Set before open(), since the layout is made from it: a height of 3 is below the 30 that a
    // tool bar needs, so the buttons get no place.
    host.toolbar_height = c.toolbar;
    open(c.entries);
    expect_golden(c.golden, win::dump_window_tree(view));
  }
}

// Weekday 4 is Thursday. Work from 08:30 splits the 08:00 row 10 pixels down, so the probes at 5
// and 15 fall on either side. The 17:00 row starts at the slot where work ends and is wholly
// non-work. Hours that do not apply make the whole day working time, which is why the 07:00 row is
// expected in the working colour.
TEST_F(DailyPainting, TheGridsRowsByTheWorkingHours) {
  // Thursday 13 March, not today: the grid starts at TopHourDaily 7 with hourly rows.
  struct Case {
    const char* name;
    HourMinute start, end;
    bool day_off, applies;
    int hour, offset;  // the probe: this hour's row, pixels below its top
    bool working;
  } cases[] = {
      {"before work", make_hour_minute(8, 30), make_hour_minute(17, 0), false, true, 7, 10, false},
      {"the 08:00 row above 08:30", make_hour_minute(8, 30), make_hour_minute(17, 0), false, true, 8, 5, false},
      {"the 08:00 row below 08:30", make_hour_minute(8, 30), make_hour_minute(17, 0), false, true, 8, 15, true},
      {"in work", make_hour_minute(8, 30), make_hour_minute(17, 0), false, true, 12, 10, true},
      {"after work", make_hour_minute(8, 30), make_hour_minute(17, 0), false, true, 17, 10, false},
      {"a day off", make_hour_minute(8, 30), make_hour_minute(17, 0), true, true, 12, 10, false},
      {"no valid hours", make_hour_minute(8, 30), make_hour_minute(17, 0), false, false, 7, 10, true},
  };
  for (const auto& c : cases) {
    work_hours(4, c.start, c.end, c.day_off, c.applies);
    session.client.selected_date = march(13);
    open();
    // The probe's height counts rows of 20 pixels from hour 7, so another first hour would measure
    // the wrong row.
    ASSERT_EQ(s->first_hour, 7) << c.name;
    const win::RECT& pane = s->appointments.rect;
    const int y = pane.top + (c.hour - 7) * 20 + c.offset;
    // Starts 60 pixels in to pass the time column and stops 4 short of the pane's right edge.
    const double share = working_share(y, pane.left + 60, pane.right - 4);
    // The two limits lie apart on purpose of the measure: a working row may lose a few pixels to
    // other drawing, and a non-work row may still hold some in the working colour.
    if (c.working) EXPECT_GT(share, 0.9) << c.name;
    else EXPECT_LT(share, 0.6) << c.name;
  }
}

TEST_F(DailyPainting, ALateTaskIsDatedInMaroonADoneOneInBlack) {
  add(kTasks, march(5), 0, 0, 0, "Send the minutes");
  add(kTasks, kToday, 0, 0, 0, "Book the rooms", 0x0001);
  session.day_list.task_range = true;
  open();
  // Stops here if a task is missing, because the loop below indexes both rows.
  ASSERT_EQ(s->tasks.list.size(), 2);
  const win::RECT& pane = s->tasks.rect;
  for (int row = 0; row < 2; ++row) {
    // The done flag is read from the row itself, so the test does not depend on the order of the
    // two tasks.
    const bool done = s->tasks.list[row].flags & 0x0001;
    // The date at the row's left, 2 pixels inside a row of 20, so that the neighbouring rows'
    // pixels stay out of the probe.
    const win::RECT date{pane.left + 2, pane.top + row * 20 + 2, pane.left + 60, pane.top + row * 20 + 18};
    EXPECT_EQ(any_of(date, kMaroon), !done) << row;
    EXPECT_EQ(any_of(date, kBlack), done) << row;
  }
}

TEST_F(DailyPainting, TheActivePanesHeaderIsNavy) {
  open();
  auto face = [&](int id) {
    const win::RECT r = rect_of(id);
    // A point near the corner shows the header's face rather than its text.
    return pixel(r.left + 3, r.top + 3);
  };
  EXPECT_EQ(face(202), kNavy);
  EXPECT_EQ(face(302), kGrey);
  win::PostMessage(view, 1084, 0, 0);  // Tab
  // The Tab message is only posted; the headers change colour once it has been handled here.
  desk.settle();
  EXPECT_EQ(face(202), kGrey);
  EXPECT_EQ(face(302), kNavy);
}

TEST_F(DailyPainting, TheBusyBarInvertsTheBusyRunsAndItsArrowsTellOfBusyHoursOutsideIt) {
  add(kAppointments, kToday, 9, 0, 4, "Planning");
  add(kAppointments, kToday, 22, 0, 2, "Late call");
  open();
  const win::RECT bar = s->placed.busy_bar;
  // The same arithmetic as DRAW_BUSY_STRIP, needed to find a slot's pixels; a change to the
  // strip's cell width or centring must be made here too.
  const int quarters = std::min((bar.right - bar.left) / 7, (24 - s->bar_first_hour) * 4);
  const int left = bar.left + ((bar.right - bar.left) - quarters * 7) / 2;
  // Three pixels into a cell of 7 is its middle column, clear of the hour tick on the left edge,
  // and 4 below the top stays above the ticks, which take the bottom 5 rows.
  auto at_slot = [&](int slot) { return pixel(left + (slot - s->bar_first_hour * 4) * 7 + 3, bar.top + 4); };
  // Planning covers slots 36 to 39, so 37 is inside it and 41 is in the free hour after it.
  EXPECT_EQ(at_slot(37), kBlack) << "9:15 is busy";
  EXPECT_EQ(at_slot(41), kWhite) << "10:15 is free";
  // If the bar reached slot 88, the late call would be drawn inside it and the arrow would have
  // nothing to tell.
  ASSERT_LT(s->bar_first_hour * 4 + quarters, 88) << "22:00 lies right of the bar";
  EXPECT_TRUE(any_of(rect_of(601), kMaroon)) << "busy after the bar";
  EXPECT_FALSE(any_of(rect_of(602), kMaroon)) << "nothing before it";
}

TEST_F(DailyPainting, TheDaysOfTheMonthWithATitleAreYellowInTheGrid) {
  const std::string title = "Founders day";
  NewDayMark mark;
  mark.owner = 1;
  // First and last are the same day, so the neighbouring 8th must stay uncoloured.
  mark.first = mark.last = march(7);
  // Points into `title` without copying, so the string must live until the mark is saved.
  mark.description = {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()};
  ASSERT_EQ(save_day_mark(session, mark), 1);
  add(kAppointments, kToday, 9, 0, 4, "Planning");
  open();
  win::HWND grid = win::GetDlgItem(view, kThisMonthGrid);
  win::RECT r{};
  win::GetClientRect(grid, &r);
  const int w = r.right / 7, h = r.bottom / 7;
  // Pixels are read from a picture of the screen, so the cells start from the grid's screen
  // rectangle and not from its client one.
  const win::RECT screen = rect_of(kThisMonthGrid);
  // 1 March 2025 is a Saturday: the 7th is Friday of the second week, the 8th beside it.
  auto cell = [&](int row, int col) {
    return win::RECT{screen.left + col * w, screen.top + row * h, screen.left + (col + 1) * w,
                     screen.top + (row + 1) * h};
  };
  // Row 0 holds the letters and row 1 just the 1st; row 2 runs from Sunday the 2nd, which puts the
  // 7th in column 5 and the 8th in column 6.
  EXPECT_TRUE(any_of(cell(2, 5), win::RGB(255, 255, 0)));
  EXPECT_FALSE(any_of(cell(2, 6), win::RGB(255, 255, 0)));
  picture("daily_view_month.png");
}

TEST_F(DailyPainting, TheReviewsFlashHidesAndShowsTheSelectedItemsIcon) {
  session.client.selected_date = march(13);
  add(kAppointments, march(13), 9, 0, 4, "Planning");
  open();
  ASSERT_EQ(s->appointments.list.size(), 1);
  const win::RECT box = s->layout.box[0];
  // 12 by 16 pixels at the box's upper right corner, 192 in all.
  const win::RECT icon{box.right - 15, box.top + 2, box.right - 3, box.top + 18};
  const std::uint16_t flags = s->layout.flags[0];
  // What the icon is filled over with depends on the box's flags. For a cyan box the colour is
  // read from the screen, at a point away from the icon, before the flashing starts.
  const win::COLORREF background = flags & kBoxWhite  ? kWhite
                                   : flags & kBoxGrey ? win::RGB(192, 192, 192)
                                   : flags & kBoxCyan ? pixel(box.left + 10, box.bottom - 3)
                                                      : kWhite;
  auto flash = [&](int phase) {
    s->review.flash_rect = icon;
    s->review.flash_phase = phase;
    s->review.flash_mode = true;
    win::InvalidateRect(view, &icon, win::FALSE);
    // Paints at once, while flash_mode is still set; the mode is cleared only after that, so the
    // picture shows the phase asked for.
    win::UpdateWindow(view);
    desk.settle();
    s->review.flash_mode = false;
    const win::Surface shot = screen();
    std::vector<win::COLORREF> now;
    for (int y = icon.top; y < icon.bottom; ++y)
      for (int x = icon.left; x < icon.right; ++x) now.push_back(shot.pixel(x, y));
    return now;
  };
  // The probes count pixels: the off phase leaves at most a row of the rectangle unfilled, the on phase draws.
  auto background_pixels = [&](const std::vector<win::COLORREF>& v) {
    return std::ranges::count(v, background);
  };
  const auto hidden = flash(0);
  // At least 180 of the 192 pixels must have the background colour, which allows one row of 12 to
  // differ.
  EXPECT_GE(background_pixels(hidden), static_cast<long>(hidden.size()) - 12) << "the icon filled over";
  EXPECT_LT(background_pixels(flash(1)), background_pixels(hidden)) << "the icon drawn again";
}

TEST_F(DailyPainting, AnAppointmentsIconStaysWhileTheTaskOrMessagePaneIsActive) {
  session.client.selected_date = march(13);
  add(kAppointments, march(13), 9, 0, 4, "Planning", kItemHasGuests);  // an own item with guests shows its icon
  open();
  ASSERT_EQ(s->appointments.list.size(), 1);
  const win::RECT box = s->layout.box[0];
  // Below the selection's frame line, which only the active pane draws.
  const win::RECT icon{box.right - 15, box.top + 3, box.right - 3, box.top + 18};
  auto icon_pixels = [&] {
    // The whole pane is drawn again, so that a painter that left the icon out for an inactive pane
    // would be caught.
    win::InvalidateRect(view, &s->appointments.rect, win::FALSE);
    win::UpdateWindow(view);
    desk.settle();
    const win::Surface shot = screen();
    std::vector<win::COLORREF> now;
    for (int y = icon.top; y < icon.bottom; ++y)
      for (int x = icon.left; x < icon.right; ++x) now.push_back(shot.pixel(x, y));
    return now;
  };
  const auto shown = icon_pixels();
  // The area must hold more than one colour; otherwise two blank areas would compare equal below
  // and prove nothing.
  ASSERT_NE(std::ranges::count(shown, shown.front()), static_cast<long>(shown.size())) << "an icon is drawn";
  for (int pane : {1, 2}) {  // tasks, then messages
    win::PostMessage(view, 1084, 0, 0);  // Tab: the next pane is active
    desk.settle();
    // Confirms that Tab really left the appointments, without which the comparison would repeat
    // the first state.
    ASSERT_NE(s->active_pane, kPaneAppointments) << pane;
    EXPECT_EQ(icon_pixels(), shown) << "pane " << s->active_pane;
  }
}

TEST_F(DailyPainting, DuringTheReviewTheToolsButTheNewActivityButtonAreGrey) {
  open();
  auto face = [&](int id) {
    const win::RECT r = rect_of(id);
    // The middle of the button, where the grey must have replaced the picture.
    return pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  const win::COLORREF light_grey = win::RGB(192, 192, 192);
  // The tool is not grey before the review, so the grey found later comes from the running state.
  EXPECT_NE(face(2801), light_grey);
  s->review.running = true;
  // Setting the field repaints nothing by itself; the nine buttons have to be invalidated to be
  // drawn in the new state.
  for (int id = 2801; id <= 2809; ++id) win::InvalidateRect(win::GetDlgItem(view, id), nullptr, win::FALSE);
  desk.settle();
  for (int id = 2801; id <= 2808; ++id) EXPECT_EQ(face(id), light_grey) << id;
  EXPECT_NE(face(2809), light_grey);
  s->review.running = false;
}

TEST_F(DailyPainting, TheClockIsDrawnAfterTheViewsFirstPaint) {
  open();
  // Any black pixel in 58 will do: the test proves that something is drawn, not which time it
  // shows.
  EXPECT_TRUE(any_of(rect_of(58), kBlack));
}

}  // namespace
}  // namespace mrv::views
