// The weekly view: its layout (a table, and golden window trees beside the test; MRV_UPDATE_GOLDEN=1 writes them
// anew), the columns it starts with, its reloads, its painting by pixel probes, and its keys and commands.
#include <gtest/gtest.h>


#include "platform/win/core/window_dump.h"
#include "platform/win/gdi/png_writer.h"
#include "store/books/book_reader.h"
#include "store/dates/dates.h"
#include "store/edit/delete_checked.h"
#include "store/users/namestr_file.h"
#include "tests/golden_file.h"
#include "win/views/frame_commands.h"
#include "win/views/view_commands.h"
#include "win/views/weekly/weekly_commands.h"
#include "win/views/weekly/weekly_layout.h"
#include "win/views/weekly/weekly_view_fixture.h"

namespace mrv::views {
namespace {

using mrv::testing::make_date;

// The first tests call the layout and start-column functions alone, with no window. The others put
// records into the book, set the host or session, open the view, and then drive it with keys,
// commands or messages. Results are read from four places: the view's state, the texts of its
// controls, pixels of the screen, and the commands that reached the frame. Loops over cases open
// the view anew for each case, while the book and the session carry over, so every case sets
// whatever it depends on.
constexpr win::COLORREF kBackground = win::RGB(255, 255, 128), kBlue = win::RGB(0, 0, 255),
                        kMaroon = win::RGB(128, 0, 0), kBlack = win::RGB(0, 0, 0), kGrey = win::RGB(128, 128, 128);

void expect_golden(const std::string& name, const std::string& tree) {
  mrv::testing::expect_golden_file("win/views/weekly/golden/" + name, tree);
}

// The grid takes what the tool bar, the fixed parts and the count rows leave, rounded down to
// whole rows of 20 and one closing pixel. Hiding one count row gives 16 more: 370 + 16 = 386, cut
// to 381. With the tool bar it is 480 - 64 - 75 - 32 = 309, cut to 301. In the tiny window the sum
// is negative and one row of 21 remains.
TEST(WeeklyLayout, ColumnsGridAndRowsBySetting) {
  struct Case {
    const char* name;
    int width, height, toolbar, entries;
    int column_width, grid_height;
    bool tasks, enotes;
    // Written as a sum: the grid's top (tool bar height + 5), the grid, 31, and 16 for each count
    // row shown, so the first case gives 8 + 361 + 31 + 32 = 432.
    int hscroll_top;
  } cases[] = {
      // 640 x 480, no tool bar, both rows: G = 480 - 3 - 75 - 32 = 370 -> 361.
      {"both rows", 640, 480, 3, 6, 108, 361, true, true, 8 + 361 + 31 + 32},
      {"tasks only", 640, 480, 3, 2, 108, 381, true, false, 8 + 381 + 31 + 16},
      {"e-notes only", 640, 480, 3, 4, 108, 381, false, true, 8 + 381 + 31 + 16},
      {"no rows: 32 taller", 640, 480, 3, 0, 108, 401, false, false, 8 + 401 + 31},
      {"tool bar", 640, 480, 64, 6, 108, 301, true, true, 69 + 301 + 31 + 32},
      {"tiny: one row, one pixel", 60, 90, 64, 6, 1, 21, true, true, 69 + 21 + 31 + 32},
  };
  for (const auto& c : cases) {
    WeeklyLayoutInput in;
    in.client = {0, 0, c.width, c.height};
    in.toolbar_height = c.toolbar;
    in.entries = c.entries;
    const WeeklyLayout l = LAYOUT_WEEKLY_VIEW(in);
    EXPECT_EQ(l.column_width, c.column_width) << c.name;
    EXPECT_EQ(l.grid_height, c.grid_height) << c.name;
    // The one pixel over the whole rows closes the grid: 361 is 18 rows of 20 and 1.
    EXPECT_EQ((l.grid_height - 1) % 20, 0) << c.name;
    EXPECT_EQ(l.tasks_row, c.tasks) << c.name;
    EXPECT_EQ(l.enotes_row, c.enotes) << c.name;
    EXPECT_EQ(l.hscroll.top, c.hscroll_top) << c.name;
    // The gap and the left edge do not shrink with the window; they hold even where a column is
    // one pixel wide.
    EXPECT_EQ(l.columns[1].day.left - l.columns[0].day.right, 4) << c.name;
    EXPECT_EQ(l.columns[0].day.left, 59) << c.name;
  }
}

TEST(WeeklyLayout, TheInstallationHidesItsAccessoriesTools) {
  WeeklyLayoutInput in;
  in.client = {0, 0, 640, 480};
  in.toolbar_height = 64;
  // Two options are set and exactly two tools, 2803 and 2805, must vanish, while the other eight
  // stay shown.
  in.system_options = kOptionNamboxOff | kOptionZapchatOff;
  const WeeklyLayout l = LAYOUT_WEEKLY_VIEW(in);
  for (int i = 0; i < 10; ++i) {
    const int id = weekly_tool_id(i);
    EXPECT_EQ(l.tool_shown[i], id != 2803 && id != 2805) << id;
  }
  // The height of 3 means no tool bar, so no tool may be shown whatever the options say.
  in.toolbar_height = 3;
  for (bool shown : LAYOUT_WEEKLY_VIEW(in).tool_shown) EXPECT_FALSE(shown);
}

// The column is the distance from the first date to the selected one: Wednesday 5 March goes back
// two days to Monday the 3rd and is column 2. A weekend day has no place in Monday to Friday, so
// it leads the view itself, as any day does when rolling.
TEST(WeeklyStart, MondayToFridayAroundAWeekdayElseTheDayItself) {
  struct Case {
    const char* name;
    DosDate selected;
    bool rolling;
    DosDate first;
    int column;
  } cases[] = {
      {"Wednesday", make_date(5, 3, 2025), false, make_date(3, 3, 2025), 2},
      {"Monday", make_date(3, 3, 2025), false, make_date(3, 3, 2025), 0},
      {"Friday", make_date(7, 3, 2025), false, make_date(3, 3, 2025), 4},
      {"Saturday", make_date(8, 3, 2025), false, make_date(8, 3, 2025), 0},
      {"Sunday", make_date(9, 3, 2025), false, make_date(9, 3, 2025), 0},
      {"Wednesday rolling", make_date(5, 3, 2025), true, make_date(5, 3, 2025), 0},
  };
  for (const auto& c : cases) {
    DosDate first{};
    // Starts at a value no case expects, so a function that left the column unwritten would fail.
    int column = -1;
    WEEKLY_START_COLUMNS(c.selected, c.rolling, first, column);
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(column, c.column) << c.name;
  }
}

class WeeklyView : public testing::WeeklyWindow {
 public:
  void picture(const std::string& name) {
    win::write_png(desk.screen(), std::string(MRV_VIEWS_TEST_OUTPUT_DIR) + "/" + name);
  }
  // The share of a row's pixels in the background colour, along a line at y across column c.
  double working_share(int c, int y) {
    // The column's border pixel on either side is left out of both the count and the divisor, so a
    // wholly working row gives exactly 1.0.
    const win::RECT& r = s->placed.columns[c].day;
    const win::Surface shot = screen();
    int work = 0;
    for (int x = r.left + 1; x < r.right - 1; ++x) work += shot.pixel(x, y) == kBackground;
    return double(work) / (r.right - r.left - 2);
  }
  // Counts 20 pixels to the hour, so it holds only with hourly rows of the default cell height.
  // With the first hour 7, hour 8 and offset 5 give the grid's top + 25, which stands for 08:15.
  int row_y(int hour, int offset) { return s->placed.columns[0].day.top + (hour - s->first_hour) * 20 + offset; }
};

// Each case sets tool bar, rows and options together, because the values of the case before it
// would otherwise remain. The options must be in the directory header before the view opens, since
// they decide which tools are shown.
TEST_F(WeeklyView, GoldenWindowTreesBySetting) {
  struct Case {
    const char* golden;
    int toolbar, entries;
    std::uint16_t options;
    int width, height;
  } cases[] = {
      {"buttons_both.txt", 64, 6, 0, 640, 480},
      {"buttons_tasks.txt", 64, 2, 0, 640, 480},
      {"buttons_enotes.txt", 64, 4, 0, 640, 480},
      {"buttons_none.txt", 64, 0, 0, 640, 480},
      {"no_buttons_both.txt", 3, 6, 0, 640, 480},
      {"no_buttons_tasks.txt", 3, 2, 0, 640, 480},
      {"no_buttons_enotes.txt", 3, 4, 0, 640, 480},
      {"no_buttons_none.txt", 3, 0, 0, 640, 480},
      {"tools_hidden.txt", 64, 6, kOptionNamboxOff | kOptionPinkpadOff | kOptionZapchatOff, 640, 480},
      {"tiny.txt", 64, 6, 0, 90, 120},
  };
  for (const auto& c : cases) {
    host.toolbar_height = c.toolbar;
    host.entries = c.entries;
    session.directory.header.options_c = c.options;
    open(c.width, c.height);
    expect_golden(c.golden, win::dump_window_tree(view));
  }
}

// Today is Thursday 6 March, so the week starts on Monday the 3rd and column 3 is selected,
// although the records lie on other days.
TEST_F(WeeklyView, ShowsTheWeekOfTheSelectedDayWithItsCounts) {
  add(march(3), 9, 0, 4, "Weekly planning");
  add(march(5), 14, 0, 2, "Budget review");
  add(march(5), 10, 0, 2, "Call the printer");
  add_kind(kTasks, march(4), "Send the minutes");
  add_kind(kENotes, march(7), "Lunch moved");
  add_kind(kENotes, march(7), "Parking closed");
  open();
  EXPECT_EQ(s->first_date, march(3));
  EXPECT_EQ(s->selected_column, 3) << "Thursday 6 March";
  EXPECT_EQ(session.client.selected_date, kToday);
  EXPECT_EQ(text_of(2401), "Monday");
  EXPECT_EQ(text_of(2405), "Friday");
  EXPECT_EQ(text_of(2411), "03/03/25");
  // One row for each column of the view, holding its appointments, tasks and e-notes; they are
  // matched to the controls 2421, 2721 and 2731 plus the column.
  const char* counts[5][3] = {{"1", "0", "0"}, {"0", "1", "0"}, {"2", "0", "0"}, {"0", "0", "0"}, {"0", "0", "2"}};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(text_of(2421 + c), counts[c][0]) << c;
    EXPECT_EQ(text_of(2721 + c), counts[c][1]) << c;
    EXPECT_EQ(text_of(2731 + c), counts[c][2]) << c;
  }
  EXPECT_EQ(s->columns[2].list.size(), 2);
  // The counts cover three kinds, so this makes sure the session is left on appointments and not
  // on the kind counted last.
  EXPECT_EQ(session.client.item_kind, kAppointments);
  picture("weekly_view.png");
}

// The records stay the same and only the rights word changes. Bit 0x0002 covers the appointments:
// without it (0x000C) the list is empty. With that bit alone the appointments show, but the tasks
// and e-notes are counted as 0 instead of giving their number away.
TEST_F(WeeklyView, AGuestSeesWhatHisRightsCover) {
  add(march(3), 9, 0, 4, "Weekly planning");
  add_kind(kTasks, march(3), "Send the minutes");
  add_kind(kENotes, march(3), "Lunch moved");
  struct Case {
    const char* name;
    std::uint16_t rights;
    int appointments, tasks, enotes;
  } cases[] = {
      {"all", 0x000E, 1, 1, 1},
      {"no appointments", 0x000C, 0, 1, 1},
      {"no tasks or e-notes: counts 0", 0x0002, 1, 0, 0},
  };
  session.client.guest_access = true;
  for (const auto& c : cases) {
    session.client.guest_rights = c.rights;
    open();
    EXPECT_EQ(s->columns[0].list.size(), c.appointments) << c.name;
    EXPECT_EQ(text_of(2721), std::to_string(c.tasks)) << c.name;
    EXPECT_EQ(text_of(2731), std::to_string(c.enotes)) << c.name;
  }
  // Guest access lives in the session, not in the view, so it is ended by hand.
  session.client.guest_access = false;
}

TEST_F(WeeklyView, AFullDayOfFortySevenIsLaidOutWhole) {
  // Spreads the items over the ten hours from 08:00 to 17:00, which puts four or five on the same
  // hour and forces the layout to set them side by side.
  for (int i = 0; i < kMaxDayItems; ++i) add(march(4), 8 + i % 10, 0, 1, "Item " + std::to_string(i));
  open();
  EXPECT_EQ(text_of(2422), "47");
  int placed = 0;
  // Counts the slots that were given a place; an item the layout had dropped would keep
  // `kNotPlaced` and make the sum fall short of 47.
  for (int i = 0; i < kLayoutItems; ++i) placed += s->columns[1].layout.column[i] != kNotPlaced;
  EXPECT_EQ(placed, 47);
}

// The books are changed without telling the view, so its lists show which columns were really read
// again. The full repaint must keep both old lists. The reload with only one bit set must empty
// column 2 and leave column 0 with its deleted item.
TEST_F(WeeklyView, OnlyTheMaskedColumnsAreReadAgain) {
  add(march(3), 9, 0, 4, "Weekly planning");
  add(march(5), 9, 0, 4, "Budget review");
  open();
  ASSERT_EQ(s->columns[0].list.size(), 1);
  ASSERT_EQ(s->columns[2].list.size(), 1);
  for (const DosDate& d : {march(3), march(5)}) {  // both go behind the view's back
    DayList list;
    LOAD_ITEM_LIST(session, list, 1, d, 96, kAppointments);
    // A copy is handed to the deletion, so it works on a record apart from the list it was loaded
    // into.
    ItemRecord doomed = list[0];
    DELETE_ITEM_CHECKED(session, doomed, false, false);
  }
  win::InvalidateRect(view, nullptr, win::TRUE);
  desk.settle();
  EXPECT_EQ(s->columns[0].list.size(), 1) << "a paint reads no book";
  // Bit c stands for column c; bit 2 is Wednesday 5 March.
  s->reload_mask = 1 << 2;
  win::SendMessage(view, MSG_WEEKLY_RELOAD, 0, 0);
  EXPECT_EQ(s->columns[0].list.size(), 1);
  EXPECT_EQ(s->columns[2].list.size(), 0);
  EXPECT_EQ(text_of(2423), "0");
}

// Work runs from 08:30 to 17:00. An hour is 20 pixels high, so a quarter takes 5: in the 08:00 row
// offset 5 is 08:15, before work, and offset 15 is 08:45, in work. The row is therefore split
// inside, not coloured whole by its starting hour. When the hours do not apply, even 07:30 counts
// as working.
TEST_F(WeeklyView, TheGridByTheWorkingHours) {
  struct Case {
    const char* name;
    bool day_off, applies;
    int column, hour, offset;
    bool working;
  } cases[] = {
      {"before work", false, true, 0, 7, 10, false},
      {"08:00 row above 08:30", false, true, 0, 8, 5, false},
      {"08:00 row below 08:30", false, true, 0, 8, 15, true},
      {"in work", false, true, 0, 12, 10, true},
      {"after work", false, true, 0, 17, 10, false},
      {"a day off: Wednesday", true, true, 2, 12, 10, false},
      {"the other days work", true, true, 1, 12, 10, true},
      {"no valid hours: all working", false, false, 0, 7, 10, true},
  };
  for (const auto& c : cases) {
    // Weekday 3 is Wednesday, which is column 2 in the week of today; the case of the other days
    // probes column 1 with the same day off.
    work_hours(3, make_hour_minute(8, 30), make_hour_minute(17, 0), c.day_off, c.applies);
    open();
    ASSERT_EQ(s->first_hour, 7) << c.name;
    // A share is measured instead of one pixel because a row outside work may still show some
    // background. The limits 0.9 and 0.6 leave a wide gap, so grid lines do not tip the result.
    const double share = working_share(c.column, row_y(c.hour, c.offset));
    if (c.working) EXPECT_GT(share, 0.9) << c.name;
    else EXPECT_LT(share, 0.6) << c.name;
  }
}

TEST_F(WeeklyView, TheSelectedHeaderIsBlueAGuestsUserButtonDarkRed) {
  open();
  // Probes a point three pixels inside the corner, past the edge of the control and away from its
  // centred text.
  auto face = [&](int id) {
    const win::RECT r = rect_of(id);
    return pixel(r.left + 3, r.top + 3);
  };
  EXPECT_EQ(face(2404), kBlue);
  EXPECT_EQ(face(2414), kBlue);
  EXPECT_EQ(face(2401), kGrey);
  EXPECT_EQ(face(503), win::RGB(192, 192, 192));
  session.client.guest_access = true;
  session.client.guest_rights = 0x000E;
  // The view is opened again so that the button is painted with the guest state set just above.
  open();
  EXPECT_EQ(face(503), kMaroon);
  session.client.guest_access = false;
}

// The strip starts at the host's top hour, 8, and draws each quarter 7 pixels wide. An arrow turns
// dark red when the selected day has an appointment past its end of the strip. The day's own
// records decide this: the early call on Monday must not colour the arrow while Thursday is
// selected.
TEST_F(WeeklyView, TheStripShowsTheSelectedDaysBusyTimeAndItsArrowsWhatLiesBeyond) {
  add(kToday, 10, 0, 4, "Weekly planning");
  add(kToday, 22, 0, 2, "Late call");
  add(march(3), 6, 0, 2, "Early call");
  host.top_hour = 8;
  open();
  const win::RECT strip = s->placed.strip;
  // As many quarters as fit, but no more than remain until midnight: (24 - 8) * 4 = 64.
  const int quarters = std::min((strip.right - strip.left) / 7, (24 - 8) * 4);
  // The pixels left over are shared between both sides, so the quarters stand centred in the
  // strip.
  const int left = strip.left + ((strip.right - strip.left) - quarters * 7) / 2;
  const int y = strip.top + 3;
  // An hour is 4 * 7 = 28 pixels, so 10:00 begins 56 pixels from the first quarter, and 3 more
  // reach the middle of that quarter.
  EXPECT_EQ(pixel(left + (10 - 8) * 28 + 3, y), kBlack) << "10:00 busy, inverted";
  EXPECT_NE(pixel(left + (9 - 8) * 28 + 3, y), kBlack) << "09:00 free";
  auto arrow = [&](int id) {
    const win::RECT r = rect_of(id);
    return pixel(r.left + 1, r.top + 1);
  };
  // The hour at which the strip ends depends on its width, so the expected colour for the 22:00
  // call is worked out from it and not fixed.
  const int shown_to = 8 + quarters / 4;
  EXPECT_EQ(arrow(601), shown_to <= 22 ? kMaroon : kBlack) << "22:00 past the strip";
  EXPECT_EQ(arrow(602), kBlack) << "nothing before 08:00 today";
  command(2401);  // Monday: 06:00 before the strip
  EXPECT_EQ(arrow(602), kMaroon);
}

class WeeklyKeys : public testing::WeeklyWindow {};

// The step counts from the selected date, not from the first one: with Thursday the 6th selected
// in the week of the 3rd, Right gives the 7th. The new date then leads the view, so the selected
// column is 0 after each key and SelectedDate equals the first date.
TEST_F(WeeklyKeys, ArrowsAndTabMoveTheFirstDateAndHomeGoesToToday) {
  open();
  struct Step {
    win::UINT key;
    DosDate first;
  } steps[] = {
      {win::VK_RIGHT, march(7)}, {win::VK_TAB, march(8)}, {win::VK_LEFT, march(7)}, {win::VK_LEFT, march(6)},
      {win::VK_HOME, march(6)},
  };
  for (const auto& step : steps) {
    key(step.key);
    EXPECT_EQ(s->first_date, step.first) << step.key;
    EXPECT_EQ(s->selected_column, 0) << step.key;
    EXPECT_EQ(session.client.selected_date, step.first) << step.key;
  }
}

TEST_F(WeeklyKeys, RightOnTheRangesLastDayBeeps) {
  open();
  // Looks for the last date the book accepts, stepping back from the day before the range's end
  // until `book_day_of` finds one.
  DosDate last = GET_RANGE_END(session.range);
  SUBTRACT_DAYS(last, 1);
  while (!book_day_of(session.range, last)) SUBTRACT_DAYS(last, 1);
  // Puts the last day into column 0, so the four columns after it have no day in the range.
  SET_WEEKLY_DATE(*s, last);
  ASSERT_EQ(session.client.selected_date, last);
  // Counted from here because earlier steps may have beeped too; each of the two refused moves
  // below must add exactly one.
  const int before = beeps();
  key(win::VK_RIGHT);
  EXPECT_EQ(session.client.selected_date, last);
  EXPECT_EQ(beeps(), before + 1);
  EXPECT_EQ(s->columns[1].list.size(), 0) << "a column past the range stays empty";
  command(2402);
  EXPECT_EQ(s->selected_column, 0) << "and is never selected";
  EXPECT_EQ(beeps(), before + 2);
}

// The limit is counted in quarters: 10 hourly rows show 40 of 100, leaving 60, which is 15 hours.
// 110 quarter rows show more than there is, so the limit is 0 and not negative. End goes to the
// limit, Down must not pass it, and Page Up takes six hours off but stops at 0: 15 gives 9.
TEST_F(WeeklyKeys, VerticalScrollingStopsAtTheRowsThatFit) {
  struct Case {
    const char* name;
    int height, quarters;
    int rows, limit;
  } cases[] = {
      // 10 hourly rows: (100 - 40) / 4 = 15; 40 quarter rows: (100 - 40) / 4 = 15; 110 quarter rows: 0.
      {"10 hourly rows", 3 + 75 + 32 + 201 + 18, 4, 10, 15},
      {"40 quarter rows", 3 + 75 + 32 + 801 + 18, 1, 40, 15},
      {"110 quarter rows", 3 + 75 + 32 + 2201 + 18, 1, 110, 0},
  };
  for (const auto& c : cases) {
    host.quarters_per_row = c.quarters;
    open(640, c.height);
    EXPECT_EQ(s->shown_rows, c.rows) << c.name;
    key(win::VK_END);
    EXPECT_EQ(s->first_hour, c.limit) << c.name;
    key(win::VK_DOWN);
    EXPECT_EQ(s->first_hour, c.limit) << c.name;
    key(win::VK_PRIOR);
    EXPECT_EQ(s->first_hour, std::max(0, c.limit - 6)) << c.name;
  }
}

// A full week keeps the weekday of the first column, so a view from Monday still starts on a
// Monday; a rolling view moves by its five columns and neither skips nor repeats a day.
TEST_F(WeeklyKeys, APageOfTheHorizontalBarIsAWeekOrFiveDaysRolling) {
  for (bool rolling : {false, true}) {
    host.rolling = rolling;
    open();
    const DosDate first = s->first_date;
    win::SendMessage(view, win::WM_HSCROLL, win::SB_PAGEDOWN, 0);
    // Counted from the first date read after opening, not from a fixed one, because the first pass
    // ends at the start of the range.
    DosDate want = first;
    ADD_DAYS(want, rolling ? 5 : 7);
    EXPECT_EQ(s->first_date, want) << rolling;
    win::SendMessage(view, win::WM_HSCROLL, win::SB_TOP, 0);
    EXPECT_EQ(s->first_date, session.range.start) << rolling;
  }
}

TEST_F(WeeklyKeys, CommandsOfTheDatesAndTheRows) {
  open();
  // Command 204 steps the quarters per row from 4 to 2 to 1 and back to 4; the setting is kept in
  // the host, where the next view finds it.
  for (int want : {2, 1, 4}) {
    command(204);
    EXPECT_EQ(host.quarters_per_row, want);
  }
  // The 31st is chosen because the next month has no such day: 2025 is no leap year, so one month
  // on gives 28 February. The new date also becomes the first column.
  SET_WEEKLY_DATE(*s, make_date(31, 1, 2025));
  command(508);
  EXPECT_EQ(session.client.selected_date, make_date(28, 2, 2025)) << "cut to February";
  EXPECT_EQ(s->first_date, make_date(28, 2, 2025));
  picked_date = march(12);
  command(519);
  EXPECT_EQ(s->first_date, march(12)) << "the date picked";
  picked_date.reset();
  command(519);
  EXPECT_EQ(s->first_date, march(12)) << "cancelled";
}

// Thursday is selected at first, so the click on Tuesday's weekday only selects it and sends the
// frame nothing. The second click falls on the date button 2412 of the same column and sends
// command 50: weekday and date act as one header.
TEST_F(WeeklyKeys, ASecondClickOnTheSelectedHeaderOpensTheDailyView) {
  open();
  command(2402);
  EXPECT_EQ(s->selected_column, 1);
  EXPECT_EQ(session.client.selected_date, march(4));
  EXPECT_EQ(frame_commands, std::vector<int>{});
  command(2412);
  EXPECT_EQ(frame_commands, std::vector<int>{50});
}

// Without news the button does nothing. With news the order matters: command 50 brings up the
// daily view before the review command reaches the frame, and the pending view 3 is noted so that
// the review can find its way back.
TEST_F(WeeklyKeys, TheNewActivityButtonReviewsInTheDailyViewAndComesBackHere) {
  bool blinking = false;
  int pending = 0;
  host.new_activity_blink = [&] { return blinking; };
  services.set_pending_view = [&](int view) { pending = view; };
  open();
  command(2809);
  EXPECT_EQ(frame_commands, std::vector<int>{}) << "no news: nothing";
  blinking = true;
  command(2809);
  EXPECT_EQ(frame_commands, (std::vector<int>{50, kCmdNewActivity}));
  EXPECT_EQ(pending, 3) << "the review returns to the weekly view";
}

// Enter opens the selected item, or a new one when the day has none, and passes 1045 in both
// cases; Insert passes 1038 and starts a new item even with one selected. Only the null item tells
// the two uses of Enter apart.
TEST_F(WeeklyKeys, EnterAndInsertOpenTheEditor) {
  add(kToday, 9, 0, 4, "Weekly planning");
  open();
  key(win::VK_RETURN);
  key(win::VK_INSERT);
  command(2401);  // Monday: nothing there
  key(win::VK_RETURN);
  EXPECT_EQ(edits, (std::vector<std::string>{"GetApptDlg 1045 0 item", "GetApptDlg 1038 0 new",
                                             "GetApptDlg 1045 0 new"}));
}

}  // namespace
}  // namespace mrv::views
