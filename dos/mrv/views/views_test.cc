// The personal views, the graphs and Suggest Time on a small installation (Anna, Carl, Eva and Room A, Monday
// 10 March 2025, the clock at 8:00, the first shown hour 8): what their cells show, where their keys move the
// current date and the cursor, and what they hand the appointment screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/mrv/views/daily_view.h"
#include "dos/mrv/views/graph.h"
#include "dos/mrv/views/month_view.h"
#include "dos/mrv/views/personal_views.h"
#include "dos/mrv/views/suggest_time.h"
#include "dos/mrv/views/view_parts.h"
#include "dos/ui/help/help_file.h"
#include "platform/dosfs/dosfs.h"
#include "store/files/data_file_type.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/vpc/machine_layout.h"
#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/users/access_rights.h"
#include "store/directory/group_files.h"
#include "store/directory/name_list.h"
#include "store/exchange/remote_guest_index.h"
#include "store/schedule/avail_format.h"
#include "tests/published_avail.h"
#include "store/users/groups.h"

namespace mrv::dos::ui {
namespace {

using mrv::testing::make_date;

// Whole key words with the scan code high and the character low, unlike the bare scan codes of
// view_keys. Tab and Shift-Tab share scan code 0x0F and differ only in the low byte, and the dot
// counts as a character key because its low byte is 0x2E.
constexpr std::uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kF2 = 0x3C00, kF3 = 0x3D00, kF10 = 0x4400, kIns = 0x5200,
                        kLeft = 0x4B00, kRight = 0x4D00, kUp = 0x4800, kDown = 0x5000, kPgUp = 0x4900,
                        kPgDn = 0x5100, kHome = 0x4700, kCtrlRight = 0x7400, kDot = 0x342E,
                        kTab = 0x0F09, kShiftTab = 0x0F00, kEnd = 0x4F00;

// A character without a scan code. The unsigned cast keeps characters above 0x7F from being
// sign-extended into the high byte.
std::uint16_t key_of(char c) { return static_cast<std::uint8_t>(c); }

// Builds a day's map from runs of {first quarter, number of quarters}, counted from midnight: {36,
// 4} is 9:00 to 10:00. Runs may overlap, but must end within the day's 96 quarters.
SlotMap busy_quarters(std::initializer_list<std::pair<int, int>> runs) {
  SlotMap m{};
  for (auto [first, count] : runs)
    for (int s = first; s < first + count; ++s) set_bit(m.bits, s);
  return m;
}

// Puts the day view's fixture into a fixed state for the views: a known installed range, clock and
// first shown hour, with message boxes going to a log. The expected screen cells below depend on
// these values, so changing one shifts many of them.
class ViewsTest : public testing::DayViewTest {
 protected:
  ViewsTest() {
    InstalledRange& range = inst.session.range;
    range.start = DosDate{1, 1, 2025};
    range.length_code = 2;
    // Derived from the start date, so it has to be set after it and changed along with it.
    range.start_day = GET_DAY_NUMBER(range.start);
    inst.session.directory.settings.default_top_hour = 8;
    set_clock(2025, 3, 10, 8, 0);
    client->run.batch = true;  // the boxes' lines go to the batch log instead of waiting
  }
  // Sets the virtual machine's day and tick counters as well as the client's own copy of today, so
  // that code reading either one sees the same day. The date must exist, as its day number is
  // dereferenced unchecked.
  void set_clock(int year, int month, int day, int hour, int minute) {
    vpc::atomic_word(machine().dos().day_number).store(*vpc::day_number_of(year, month, day));
    vpc::atomic_word(machine().bda().tick_count).store(vpc::ticks_of_time({hour, minute, 0, 0}));
    client->run.today = {static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
  }
  // Empties the log whether or not the text was found: a call sees what was told since the one
  // before, and asking twice for the same message fails the second time.
  bool told(const std::string& text) {
    const bool found = batch_log.str().find(text) != std::string::npos;
    batch_log.str("");
    return found;
  }
  // Returns a reference so that tests can set the starting day as well as read where the keys left
  // it.
  DosDate& current() { return inst.session.client.selected_date; }
  std::string cells_of(int row, int from, int count) { return cells(row, from, count); }
};

// ---- monthly view ----

TEST(MonthBar, HalfHoursFromTheFirstShownHourWithTheEndsMarked) {
  // Each of the nine cells is one hour: 0xDD is its first half busy, 0xDE its second, 0xDB both.
  // The first cell's first half also takes in anything before the view, and the last cell's second
  // half anything after it. From 8:00 the cells end at 17:00, so quarter 70 (17:30) shows in the
  // ninth; from 20:00 four cells reach midnight and five stay blank.
  struct Case {
    const char* what;
    SlotMap busy;
    int first_hour;
    std::string bar;
  };
  const Case cases[] = {
      {"free", SlotMap{}, 8, std::string(9, ' ')},
      {"8:00-9:00 both halves", busy_quarters({{32, 4}}), 8, "\xDB" + std::string(8, ' ')},
      {"8:30-9:00 the second half", busy_quarters({{34, 2}}), 8, "\xDE" + std::string(8, ' ')},
      {"8:00-8:15 one quarter counts", busy_quarters({{32, 1}}), 8, "\xDD" + std::string(8, ' ')},
      {"7:00-7:30 before the view", busy_quarters({{28, 2}}), 8, "\xDD" + std::string(8, ' ')},
      {"17:30-18:00 after the view", busy_quarters({{70, 2}}), 8, std::string(8, ' ') + "\xDE"},
      {"before, and 8:30 busy", busy_quarters({{28, 2}, {34, 2}}), 8, "\xDB" + std::string(8, ' ')},
      {"from 20:00 nothing past midnight is read", busy_quarters({{80, 16}}), 20,
       "\xDB\xDB\xDB\xDB" + std::string(5, ' ')},
  };
  for (const Case& c : cases) EXPECT_EQ(month_bar_text(c.busy, c.first_hour), c.bar) << c.what;
}

// Twelve tasks and twelve appointments on one day tell the two counts apart: the first showing,
// with d pressed, ends on appointments, the second on tasks.
TEST_F(ViewsTest, TheMonthShowsCountsBarsTodayAndTheCurrentDaysFrame) {
  for (int i = 0; i < 12; ++i) save(anna, kTasks, "task " + std::to_string(i));
  for (int i = 0; i < 12; ++i) save(anna, kAppointments, "meeting " + std::to_string(i), kToday, 8);
  // Half an hour at 7:00 lies before the first shown hour and therefore appears as the first half
  // of the 11th's first cell.
  save(anna, kAppointments, "early", make_date(11, 3, 2025), 7, {}, 2);
  type({'d', kRight, kEsc});
  EXPECT_EQ(SHOW_PERSONAL_MONTHLY_VIEW(*client), kEsc);
  EXPECT_EQ(current(), make_date(11, 3, 2025));
  // March 2025 starts on a Saturday: the first cell is 23 February; the 10th is cell 15 (band 2, column 1).
  EXPECT_EQ(cells_of(5, 5, 9), " 23      ");
  // Cells are ten columns wide and three rows high from column 5, row 5, so band 2, column 1
  // starts at column 15, row 11. The brackets stay on the clock's day although the current day is
  // now the 11th.
  EXPECT_EQ(cells_of(11, 15, 9), "[10] A:12");
  EXPECT_EQ(cells_of(12, 15, 9), "\xDB        ");
  EXPECT_EQ(cells_of(11, 25, 9), " 11  A:1 ");
  EXPECT_EQ(cells_of(12, 25, 1), "\xDD");
  EXPECT_EQ(cells_of(0, 12, 23), " Personal MONTHLY View ");
  // The frame went from the 10th to the 11th; the 10th's edges are plain again.
  EXPECT_EQ(char_at(24, 11), 219);
  EXPECT_EQ(char_at(14, 11), 179);
  EXPECT_EQ(cells_of(13, 14, 11), "\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xDB");
  // Both stacks must be empty again, or the key lines and help topic of a closed view would remain
  // in force on the next screen.
  EXPECT_EQ(client->stacks.key_depth, 0);
  EXPECT_EQ(client->stacks.depth, 0);
  type({kEsc});
  SHOW_PERSONAL_MONTHLY_VIEW(*client);
  EXPECT_EQ(cells_of(11, 15, 9), "[10]  T:9");  // the task count, at most 9
}

TEST_F(ViewsTest, TheCurrentDaysMarkIsNamedUnderTheGrid) {
  save_vacation(make_date(12, 3, 2025));
  type({kEsc});
  SHOW_PERSONAL_MONTHLY_VIEW(*client);
  // The corners 192 and 217 stand at columns 24 and 54 with the 29 text cells between them. The
  // mark is the current day's, the 10th, which the vacation covers too.
  EXPECT_EQ(char_at(24, 22), 192);
  EXPECT_EQ(cells_of(22, 25, 13), "Vacation: Ski");
  EXPECT_EQ(char_at(54, 22), 217);
  EXPECT_EQ(attribute_at(15, 11), client->colours.holiday ^ 0x40);  // a marked day, under the frame's XOR
}

// A move by month keeps the day where it can and falls back to the month's last day, so 31 January
// becomes 28 February. Digits build up a day number: after 3, a 5 would make 35, which April
// lacks, so the 5 starts afresh and names the 5th.
TEST_F(ViewsTest, TheMonthsKeysMoveTheCurrentDay) {
  struct Case {
    DosDate from;
    std::initializer_list<std::uint16_t> keys;
    DosDate to;
  };
  const Case cases[] = {
      {make_date(10, 3, 2025), {kLeft}, make_date(9, 3, 2025)},
      {make_date(10, 3, 2025), {kDown}, make_date(17, 3, 2025)},
      {make_date(31, 1, 2025), {kPgDn}, make_date(28, 2, 2025)},
      {make_date(31, 3, 2025), {kPgUp}, make_date(28, 2, 2025)},
      {make_date(31, 1, 2025), {kCtrlRight}, make_date(28, 2, 2025)},
      {make_date(20, 4, 2025), {kHome}, make_date(10, 3, 2025)},
      {make_date(1, 4, 2025), {'3', '5'}, make_date(5, 4, 2025)},   // 35 passes April: 5
      {make_date(1, 4, 2025), {'1', '5'}, make_date(15, 4, 2025)},
      {make_date(1, 4, 2025), {'3', '0'}, make_date(30, 4, 2025)},
      {make_date(7, 4, 2025), {'0'}, make_date(7, 4, 2025)},          // a first 0 names no day
      {make_date(7, 4, 2025), {'4', '0'}, make_date(4, 4, 2025)},     // 40 passes: 4, the 0 does nothing
      {make_date(7, 4, 2025), {'2', kF2, '5'}, make_date(5, 4, 2025)},  // F2 forgets the 2
      {make_date(10, 3, 2025), {'D', kRight}, make_date(11, 3, 2025)},
  };
  for (const Case& c : cases) {
    // The current day outlives a view, so each case sets its own starting point.
    current() = c.from;
    type(c.keys);
    type({kEsc});
    EXPECT_EQ(SHOW_PERSONAL_MONTHLY_VIEW(*client), kEsc);
    EXPECT_EQ(current(), c.to) << iso_date_text(c.from) << " " << c.keys.size() << " keys";
  }
}

TEST_F(ViewsTest, TheMonthsLeavingKeysAndTheRangeLimit) {
  struct Case {
    std::uint16_t key;
    std::uint16_t result;
  };
  // F10 comes back as Esc, and the letters come back in the case typed; folding them is left to
  // the caller, as RUN_PERSONAL_VIEWS does when it turns t into T.
  for (const Case& c : {Case{kEsc, kEsc}, Case{kF10, kEsc}, Case{kF3, kF3}, Case{kEnter, kEnter}, Case{'t', 't'},
                        Case{'M', 'M'}, Case{'a', 'a'}}) {
    type({c.key});
    EXPECT_EQ(SHOW_PERSONAL_MONTHLY_VIEW(*client), c.result);
  }
  // One step before the first installed day, then one month past the last: both leave the date
  // where it was and give the message.
  current() = make_date(1, 1, 2025);
  type({kLeft, kEsc});
  SHOW_PERSONAL_MONTHLY_VIEW(*client);
  EXPECT_EQ(current(), make_date(1, 1, 2025));
  EXPECT_TRUE(told("Sorry, moving beyond installed date range is not allowed."));
  current() = make_date(29, 9, 2027);
  type({kPgDn, kEsc});
  SHOW_PERSONAL_MONTHLY_VIEW(*client);
  EXPECT_EQ(current(), make_date(29, 9, 2027));
  EXPECT_TRUE(told("Sorry, moving beyond installed date range is not allowed."));
}

TEST(DayMarkText, LabelsByKindAndCutToTheBox) {
  std::uint8_t title[20] = {};
  // Exactly 20 characters, so the title has no terminating zero. "Vacation: " takes 10 cells and
  // leaves 19 of the 29 for the name; "Special day: " takes 13 and leaves 16.
  const std::string name = "Twenty characters!!!";
  std::copy(name.begin(), name.end(), title);
  EXPECT_EQ(day_mark_text(kMarkDayMark | kMarkVacation, title, 29), "Vacation: Twenty characters!!");
  EXPECT_EQ(day_mark_text(kMarkDayMark | kMarkSpecialDay, title, 29), "Special day: Twenty character");
  EXPECT_EQ(day_mark_text(kMarkDayMark | kMarkMultiDay, title, 29).substr(0, 10), "Multiday: ");
  EXPECT_EQ(day_mark_text(kMarkDayMark, title, 29).substr(0, 9), "Holiday: ");
  EXPECT_EQ(day_mark_text(0, title, 29), "");
}

// ---- daily view ----

TEST(DailyText, TwentyFiveCharactersCutAtABlank) {
  EXPECT_EQ(split_daily_text("Short"), (std::pair<std::string, std::string>{"Short", ""}));
  const std::string solid(40, 'x');
  EXPECT_EQ(split_daily_text(solid), (std::pair<std::string, std::string>{std::string(25, 'x'), std::string(15, 'x')}));
  // The cut falls at the last blank that fits in 25 characters, here after 23, and that blank
  // stays at the head of the second part. A text without blanks is cut hard at 25.
  EXPECT_EQ(split_daily_text("Quarterly budget review with the board"),
            (std::pair<std::string, std::string>{"Quarterly budget review", " with the board"}));
}

// The bar has two cells for anything before the view, 49 quarter-hour cells from index 2, and two
// for anything after it from index 51. Inside the marked range a free cell is 0x04 and a busy one
// 0x08: quarters 33 and 34 are cells 1 and 2 of the range 0 to 3.
TEST(DailyBar, RangeCellsAndBothEnds) {
  const SlotMap busy = busy_quarters({{28, 1}, {33, 2}, {90, 1}});  // 7:00, 8:15-8:45, 22:30
  const std::string bar = daily_bar_text(busy, 8, 0, 3);
  EXPECT_EQ(bar.substr(0, 2), "\xDB\xDB");
  EXPECT_EQ(bar.substr(2, 5), std::string("\x04\x08\x08\x04 ", 5));
  EXPECT_EQ(bar.substr(51), "\xDB\xDB");
  // A range whose end lies before its start marks nothing. Quarter 95 is 15 cells after 20:00.
  const std::string late = daily_bar_text(busy_quarters({{95, 1}}), 20, 1, 0);
  EXPECT_EQ(late[2 + 15], '\xDB');  // 23:45
  EXPECT_EQ(late.substr(2 + 16, 33), std::string(33, ' '));  // past midnight: blank
}

// Covers overlapping entries, a text longer than one row, and an entry that ends before the first
// row. The table has a row for each half hour, starting with 8:00 on screen row 4.
TEST_F(ViewsTest, TheDailyRowsOfTheEdgeCases) {
  save(anna, kAppointments, "First", kToday, 8, {}, 4);
  ItemRecord second = save(anna, kAppointments, "Second", kToday, 8, {}, 2);
  (void)second;
  save(anna, kAppointments, std::string(40, 'x'), kToday, 13, {}, 4);
  save(anna, kAppointments, "Early", kToday, 6, {}, 4);
  type({kEsc});
  EXPECT_EQ(SHOW_PERSONAL_DAILY_VIEW(*client), kEsc);
  EXPECT_EQ(cells_of(0, 12, 21), " Personal DAILY View ");
  EXPECT_EQ(cells_of(2, 5, 6), "Monday");
  // 8:00-9:00 on rows 0 and 1 with its closing corner on row 2; the 8:30 start... both at 8:00 here: the second
  // meets the first on row 0.
  EXPECT_EQ(cells_of(4, 5, 2), " 8");
  EXPECT_EQ(cells_of(4, 8, 2), "00");
  // C stands where two appointments meet at the same time; the closing corner 217 two rows further
  // down belongs to the one-hour entry.
  EXPECT_EQ(char_at(11, 4), 'C');
  EXPECT_EQ(char_at(11, 6), 217);
  // 40 characters without a blank over two rows.
  const DailyRowPlace p = daily_row_place(10);
  EXPECT_EQ(cells_of(p.row, p.column + 8, 25), std::string(25, 'x'));
  EXPECT_EQ(cells_of(p.row + 1, p.column + 8, 15), std::string(15, 'x'));
  // 6:00-7:00 lies wholly before the table: nothing on row 0's time, only the bar's before cells.
  EXPECT_EQ(cells_of(21, 14, 2), "\xDB\xDB");
  // Without tasks the legend's task count is left out.
  EXPECT_EQ(cells_of(3, 62, 12), "            ");
}

// Left and Right move by a quarter hour, Up and Down by half an hour: two Rights reach 8:30, and
// so do two Downs and an Up. An hour below the first shown one is read as afternoon, so 2 means
// 14:00.
TEST_F(ViewsTest, TheDailyDigitsMoveTheCursorByTheHour) {
  struct Case {
    std::initializer_list<std::uint16_t> keys;
    HourMinute start;
  };
  const Case cases[] = {
      {{'2', kIns}, make_hour_minute(14, 0)},        // 2 is below 8: the afternoon
      {{'1', '0', kIns}, make_hour_minute(10, 0)},   // typed ahead: 10
      {{'9', kIns}, make_hour_minute(9, 0)},
      {{'0', kIns}, make_hour_minute(8, 0)},         // a first 0 does nothing: the clock's 8:00
      {{kRight, kRight, kIns}, make_hour_minute(8, 30)},
      {{kDown, kDown, kUp, kIns}, make_hour_minute(8, 30)},
      {{kLeft, kIns}, make_hour_minute(8, 0)},       // not before the first shown hour
  };
  for (const Case& c : cases) {
    type(c.keys);
    EXPECT_EQ(SHOW_PERSONAL_DAILY_VIEW(*client), 'A');
    const ItemRecord& r = client->day_view.preset_entry;
    EXPECT_EQ(make_hour_minute(r.start_hour, r.start_minute), c.start) << c.keys.size() << " keys";
    // No range was marked, so the booking covers the single quarter at the cursor.
    EXPECT_EQ(r.duration, 1);
    EXPECT_TRUE(client->day_view.create_preset);
    // The flag stays set on the client until someone clears it; left on, it would let the next
    // case pass without a booking.
    client->day_view.create_preset = false;
  }
}

TEST_F(ViewsTest, EnterModifiesTheAppointmentUnderTheCursorOrCreatesOne) {
  // Four quarters from 9:00 end at 10:00, so Enter at 9:00 finds this entry and Enter at 11:00
  // finds none and makes a new one.
  const ItemRecord meeting = save(anna, kAppointments, "Meeting", kToday, 9, {}, 4);
  type({'9', key_of('\r')});
  EXPECT_EQ(SHOW_PERSONAL_DAILY_VIEW(*client), 'A');
  EXPECT_EQ(client->day_view.found_request, FoundRequest::kModify);
  EXPECT_EQ(client->day_view.found_entry.serial.get(), meeting.serial.get());
  // Both outcomes return A, so the old request must be cleared for the next checks to tell
  // creating from modifying.
  client->day_view.found_request = FoundRequest::kNone;
  type({'1', '1', key_of('\r')});  // 11:00 is the meeting's end, still its own
  SHOW_PERSONAL_DAILY_VIEW(*client);
  EXPECT_EQ(client->day_view.found_request, FoundRequest::kNone);
  EXPECT_TRUE(client->day_view.create_preset);
  EXPECT_EQ(client->day_view.preset_entry.start_hour, 11);
}

// The dot anchors the range at 9:00 and three Rights carry it to the 9:45 cell. Both end cells
// count, which makes four quarters, 9:00 to 10:00.
TEST_F(ViewsTest, AMarkedRangeBooksTheCellsTheUserSaw) {
  type({'9', kDot, kRight, kRight, kRight, kIns});
  EXPECT_EQ(SHOW_PERSONAL_DAILY_VIEW(*client), 'A');
  const ItemRecord& r = client->day_view.preset_entry;
  EXPECT_EQ(make_hour_minute(r.start_hour, r.start_minute), make_hour_minute(9, 0));
  EXPECT_EQ(r.duration, 4);
  EXPECT_EQ(r.date, kToday);
  EXPECT_EQ(client->stacks.key_depth, 0);
}

TEST_F(ViewsTest, AGuestWithoutTheCreateRightStaysInTheDailyView) {
  // Neither right here allows creating, so Ins gives the message and the view keeps running; the
  // queued Esc is what ends it.
  inst.session.client.guest_access = true;
  inst.session.client.guest_rights = kRightAppointments | kRightGroupGraph;
  type({kIns, kEsc});
  EXPECT_EQ(SHOW_PERSONAL_DAILY_VIEW(*client), kEsc);
  EXPECT_FALSE(client->day_view.create_preset);
  EXPECT_TRUE(told("Function is not allowed"));
  // Taking away the group graph right as well shuts the personal views: the call returns 0 with no
  // key queued for it.
  inst.session.client.guest_rights = kRightAppointments;
  EXPECT_EQ(RUN_PERSONAL_VIEWS(*client), 0);  // without the viewing right: not at all
  EXPECT_TRUE(told("Function is not allowed"));
}

// Anna's client browses Carl's book. The leading asterisk makes the entry private, so its row
// carries the denial text instead of "Dentist", and Ins books nothing in another user's day.
TEST_F(ViewsTest, TheBrowsedDayDeniesAPrivateTextAndRefusesBookings) {
  save(carl, kAppointments, "*Dentist", kToday, 9, {}, 2);
  inst.session.client.current_user = carl;
  client->day_view.other_users_day = true;
  type({'9', kIns, kEsc});
  EXPECT_EQ(SHOW_PERSONAL_DAILY_VIEW(*client), kEsc);
  EXPECT_FALSE(client->day_view.create_preset);
  // 9:00 is two half-hour rows below the 8:00 row at 4.
  EXPECT_EQ(cells_of(6, 13, 14), "!Vantix Denied");
}

// F3 moves on from view 0, so two presses end in view 2, and the choice is remembered in
// personal_view. Enter goes to view 0 and keeps the date moved to; Esc from there returns 0 rather
// than a key word.
TEST_F(ViewsTest, F3StepsThroughTheThreeViewsAndEnterOpensTheDay) {
  type({kF3, kF3, 't'});
  EXPECT_EQ(RUN_PERSONAL_VIEWS(*client), 'T');
  EXPECT_EQ(client->day_view.personal_view, 2);
  client->day_view.personal_view = 1;
  type({kRight, kEnter, kEsc});
  EXPECT_EQ(RUN_PERSONAL_VIEWS(*client), 0);
  EXPECT_EQ(client->day_view.personal_view, 0);
  EXPECT_EQ(current(), make_date(11, 3, 2025));
  EXPECT_EQ(client->stacks.key_depth, 0);
}

// F1 shows the page of the view's own help topic, and the view goes on under it.
TEST_F(ViewsTest, F1ShowsTheViewsHelpPageAndTheViewGoesOn) {
  // Page n starts at n times the page size, so 201 pages are needed for topic 200 to exist.
  std::vector<std::uint8_t> help(201 * kHelpPageBytes, 0);
  for (auto [topic, title] : {std::pair{5, "Graph page"}, {18, "Suggest page"}, {200, "Views page"}})
    std::memcpy(help.data() + topic * kHelpPageBytes, title, std::strlen(title));
  ASSERT_TRUE(dosfs::create_whole(inst.path(kHelpFile, 0), help).ok());
  UserSet selection = set_of({carl});
  BUILD_NAME_LIST(inst.session);
  const auto title_after = [&](const std::function<std::uint16_t()>& view) {
    // Cleared first, so that a page left by the view before cannot satisfy the check.
    client->help_page.fill(0);
    type({0x3B00, kEnter, kEsc});  // F1, any key leaves the page, Esc the view
    EXPECT_EQ(view(), kEsc);
    return split_help_page(client->help_page).title;
  };
  EXPECT_EQ(title_after([&] { return SHOW_PERSONAL_MONTHLY_VIEW(*client); }), "Views page");
  EXPECT_EQ(title_after([&] { return RUN_APPOINTMENT_GRAPH(*client, selection, false); }), "Graph page");
  EXPECT_EQ(client->stacks.key_depth, 0);
}

// Ctrl-X leaves by an exception, so the help topics, key lines and chooser mode a view pushed must
// be undone while the stack unwinds, not by code at its normal end.
TEST_F(ViewsTest, CtrlXLeavesEveryViewWithTheStacksAsBefore) {
  constexpr std::uint16_t kCtrlX = 0x2D18;
  const auto aborts = [&](const char* what, const std::function<void()>& view) {
    // Taken before the view opens: what matters is that the depths return to their earlier values,
    // whatever those were.
    const int help = client->stacks.depth, lines = client->stacks.key_depth;
    const ChooserState modes = client->day_view.chooser;
    type({kCtrlX});
    EXPECT_THROW(view(), AbortToMenu) << what;
    EXPECT_EQ(client->stacks.depth, help) << what;
    EXPECT_EQ(client->stacks.key_depth, lines) << what;
    EXPECT_EQ(client->day_view.chooser.mode, modes.mode) << what;
  };
  UserSet selection = set_of({carl});
  BUILD_NAME_LIST(inst.session);
  aborts("monthly", [&] { SHOW_PERSONAL_MONTHLY_VIEW(*client); });
  aborts("daily", [&] { SHOW_PERSONAL_DAILY_VIEW(*client); });
  aborts("group graph", [&] { RUN_GROUP_GRAPH(*client, selection); });
  // Queued ahead of the Ctrl-X that the helper adds, so the abort is met one step further inside,
  // in the individual form.
  type({kEnter});
  aborts("individual graph", [&] { RUN_APPOINTMENT_GRAPH(*client, selection, true); });
  inst.session.edit.item.guests = selection;
  // Shift-Tab takes the form on to its proposal, so Ctrl-X arrives there rather than in the
  // fields.
  type({kShiftTab});
  aborts("Suggest Time's proposal", [&] { RUN_SUGGEST_FORM(*client, selection); });
  EXPECT_FALSE(TEST_BIT(inst.session.edit.item.guests.bits, carl)) << "the selection is cleared";
}

// The same screen is drawn with both clock options: after 12 the scale goes on with 1 or with 13,
// and the 19:00 row reads 7 or 19.
TEST_F(ViewsTest, TheDailyLegendFollowsTheClockOptionAndCountsTheTasks) {
  save(anna, kTasks, "one");
  save(anna, kTasks, "two");
  type({kEsc});
  SHOW_PERSONAL_DAILY_VIEW(*client);
  EXPECT_EQ(cells_of(3, 62, 14), " Tasks Due: 2 ");
  EXPECT_EQ(cells_of(19, 16, 24), "8   9   10  11  12  1   ");
  // 19:00 is 22 half hours after 8:00. Twelve fill the left column, which leaves the right
  // column's row 4 + 10 = 14.
  EXPECT_EQ(cells_of(14, 42, 2), " 7");  // 19:00 on the 12-hour clock
  client->run.hours24 = true;
  type({kEsc});
  SHOW_PERSONAL_DAILY_VIEW(*client);
  EXPECT_EQ(cells_of(19, 16, 28), "8   9   10  11  12  13  14  ");
  EXPECT_EQ(cells_of(14, 42, 2), "19");
}

// ---- graph ----

TEST(GraphBar, TheMarksAndTheRange) {
  struct Case {
    const char* what;
    SlotMap busy;
    bool marks;
    int range_start, range_end;
    std::string expected;  // the characters at 0..3 and the last three
  };
  // 7:00 to 7:30 lies before a bar that starts at 8:00 and gives the minus in its three leading
  // cells; 20:00 to 21:00 runs past the end and gives the plus in the three closing ones.
  const SlotMap early = busy_quarters({{28, 2}}), late = busy_quarters({{80, 4}});
  EXPECT_EQ(graph_bar_text(early, 8, false, 0, 0).substr(0, 3), " - ");
  EXPECT_EQ(graph_bar_text(late, 8, false, 0, 0).substr(52), " + ");
  EXPECT_EQ(graph_bar_text(SlotMap{}, 8, true, 0, 0).substr(3, 5), "\xFA   \xFA");
  // The range is in minutes of the day and its end is not included: 540 to 570 covers the quarters
  // at 9:00 and 9:15, which are cells 4 and 5 after the three leading ones. Quarter 37, 9:15, is
  // busy and shows 0x08; the cell at 9:30 is blank.
  const std::string ranged = graph_bar_text(busy_quarters({{37, 1}}), 8, false, 9 * 60, 9 * 60 + 30);
  EXPECT_EQ(ranged.substr(3 + 4, 3), std::string("\x04\x08 ", 3));
  // 3 + 49 + 3 characters, kept even when the bar runs past midnight.
  EXPECT_EQ(graph_bar_text(SlotMap{}, 20, false, 0, 0).size(), 55u);
}

// Carl is busy 9:00 to 10:00, Eva 9:00 to 9:30 and 10:00 to 11:00. Together they block 9:00 to
// 11:00, eight quarter cells, four cells after the bar's start at column 25.
TEST_F(ViewsTest, TheWeekBarIsTheUnionOfTheMembersAndPoolsCountButGroupsNot) {
  save(carl, kAppointments, "Carl busy", kToday, 9, {}, 4);
  save(eva, kAppointments, "Eva busy", kToday, 9, {}, 2);
  ItemRecord r = save(eva, kAppointments, "Eva later", kToday, 10, {}, 4);
  (void)r;
  const UserSet people = set_of({carl, eva});
  const int group = ADD_GROUP(inst.session, anna, "$TEAM", 0, &people, AddGroupOptions{.personal = true});
  BUILD_NAME_LIST(inst.session);
  UserSet selection = set_of({carl, eva, group});
  // The group's own bit is dropped, as its members already stand for themselves; otherwise it
  // would take a row of its own.
  EXPECT_EQ(graph_members(inst.session, selection), (std::vector<int>{carl, eva}));
  type({kEsc});
  EXPECT_EQ(RUN_APPOINTMENT_GRAPH(*client, selection, false), kEsc);
  // Monday's row (row 5): 9:00 to 11:00 busy from the start hour 8.
  EXPECT_EQ(cells_of(5, 25, 4), "    ");
  EXPECT_EQ(cells_of(5, 29, 8), std::string(8, '\xDB'));
  EXPECT_EQ(cells_of(5, 37, 1), " ");
  EXPECT_EQ(cells_of(15, 2, 9), "Carl Dahl");
  EXPECT_EQ(cells_of(16, 2, 8), "Eva Fisk");
}

TEST_F(ViewsTest, InsBooksTheGraphedMembersOrRefusesABookedRoom) {
  save(room, kAppointments, "Booked", kToday, 10, {}, 4);
  UserSet selection = set_of({carl, room});
  BUILD_NAME_LIST(inst.session);
  // Eight Rights are two hours from 8:00, inside the room's booking from 10:00 to 11:00. The
  // refusal leaves the graph open, so Esc is needed to end it.
  type({kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kIns, kEsc});  // 10:00: the room is booked
  EXPECT_EQ(RUN_APPOINTMENT_GRAPH(*client, selection, false), kEsc);
  EXPECT_TRUE(told("Sorry, resource conflicts, review assigned resources."));
  EXPECT_FALSE(client->day_view.create_preset);
  // Four Rights reach 9:00, and one more after the dot makes the range two quarters long.
  type({kRight, kRight, kRight, kRight, kDot, kRight, kIns});  // 9:00 for half an hour
  EXPECT_EQ(RUN_APPOINTMENT_GRAPH(*client, selection, false), 27);
  const ItemRecord& e = client->day_view.preset_entry;
  EXPECT_EQ(make_hour_minute(e.start_hour, e.start_minute), make_hour_minute(9, 0));
  EXPECT_EQ(e.duration, 2);
  EXPECT_EQ(e.date, kToday);
  // Anna was not selected; she is in the set because the pending appointment adds the current
  // user.
  for (int u : {anna, carl, room}) EXPECT_TRUE(TEST_BIT(client->day_view.preset_guests.bits, u)) << u;
  EXPECT_FALSE(TEST_BIT(client->day_view.preset_guests.bits, eva));
}

TEST_F(ViewsTest, TheIndividualFormBooksTheCursorMemberAndListsHisDay) {
  save(eva, kAppointments, "Eva's review", kToday, 11, {}, 2);
  UserSet selection = set_of({carl, eva, room});
  BUILD_NAME_LIST(inst.session);
  // Enter opens the individual form with the cursor on Carl, and Down moves it to Eva. Ins there
  // invites the member at the cursor and not the whole selection, unlike the group form.
  type({kEnter, kDown, kIns});
  EXPECT_EQ(RUN_APPOINTMENT_GRAPH(*client, selection, true), 'A');
  const UserSet& g = client->day_view.preset_guests;
  EXPECT_TRUE(TEST_BIT(g.bits, anna));
  EXPECT_TRUE(TEST_BIT(g.bits, eva));
  EXPECT_FALSE(TEST_BIT(g.bits, carl));
  // The lower window follows the cursor too, so it lists Eva's day.
  EXPECT_EQ(cells_of(13, 3, 26), "Appointments for: Eva Fisk");
  EXPECT_NE(row_text(15).find("Eva's review"), std::string::npos);
  EXPECT_EQ(client->stacks.key_depth, 0);
}

// A member of another server picked in the directory gets his row after the local ones: his name from his
// directory entry, his bar and the lower window from what his server published; booking with him at the cursor
// leaves him to the remote-guest index.
TEST_F(ViewsTest, ARemoteMembersRowAndListComeFromHisPublishedAvailability) {
  Session& s = inst.session;
  constexpr std::uint32_t kPat = 40;
  mrv::testing::put_remote_entry(s, kPat, "PAT REMOTE", "FARSRV", kDirPeerUser);
  // The published data carries this installation's own time zone, so 9:00 there is 9:00 here and
  // no shift enters the expected cells.
  const int zone = s.directory.settings.time_zone_hours;
  AvailRecord item{};
  item.date = kToday;
  put_field_text(item.name, "PAT REMOTE");
  item.key = make_hour_minute(9, 0);
  item.duration = 4;
  std::memcpy(item.description, "Budget talks", 12);
  item.zone_hours = static_cast<std::int16_t>(zone);
  // The day map feeds the bar and the single item the list in the lower window, so both are
  // published for the same hour.
  mrv::testing::publish_avail(s, "FARSRV", {mrv::testing::published_day_map(kToday, "PAT REMOTE",
                                                                            busy_quarters({{36, 4}}), zone),
                                            item});
  // The index must be open before the remote member is added, and it is discarded at the end of
  // the test.
  OPEN_GUEST_INDEX(s);
  ADD_DIR_GUEST_TO_INDEX(s, kPat);
  UserSet selection = set_of({carl});
  BUILD_NAME_LIST(s);
  type({kEnter, kDown, kIns});
  EXPECT_EQ(RUN_APPOINTMENT_GRAPH(*client, selection, false), 27);
  EXPECT_EQ(cells_of(5, 3, 10), "PAT REMOTE");
  EXPECT_EQ(cells_of(5, 29, 4), std::string(4, '\xDB')) << "busy 9:00 to 10:00";
  EXPECT_EQ(cells_of(5, 33, 1), " ");
  EXPECT_EQ(cells_of(13, 3, 28), "Appointments for: PAT REMOTE");
  EXPECT_EQ(row_text(15).substr(3, 24), " 9:00-10:00 Budget talks");
  const UserSet& g = client->day_view.preset_guests;
  EXPECT_TRUE(TEST_BIT(g.bits, anna));
  // Pat has no bit in the set, which holds local user numbers. Carl's missing bit shows that the
  // booking was for the cursor's row alone.
  EXPECT_FALSE(TEST_BIT(g.bits, carl));
  DISCARD_GUEST_INDEX(s);
}

// A pool's row has its bar, and the lower window names it and lists nothing.
TEST_F(ViewsTest, APoolsLowerWindowListsNothing) {
  save(room, kAppointments, "Booked", kToday, 10, {}, 4);
  const UserSet rooms = set_of({room});
  // With the pool flag the group counts as one member with its own row, whereas the plain group in
  // the week bar test is left out.
  const int pool = ADD_GROUP(inst.session, anna, "$POOL", kGroupDefined | kGroupPoolToggle, &rooms, {.personal = true});
  BUILD_NAME_LIST(inst.session);
  UserSet selection = set_of({pool});
  type({kEnter, kIns});  // the booking leaves the individual form on the screen
  EXPECT_EQ(RUN_APPOINTMENT_GRAPH(*client, selection, false), 27);
  EXPECT_EQ(cells_of(13, 3, 23), "Appointments for: $POOL");
  EXPECT_EQ(cells_of(15, 3, 40), std::string(40, ' '));
}

TEST_F(ViewsTest, TheIndividualMemberKeysOverTwentyMembers) {
  std::vector<int> many;
  UserSet selection{};
  for (int i = 0; i < 20; ++i) {
    const int u = inst.add("Member " + std::string(1, static_cast<char>('A' + i)));
    many.push_back(u);
    TOGGLE_BIT(selection.bits, u);
  }
  BUILD_NAME_LIST(inst.session);
  // The expected positions refer to the order in which the graph lists its members, so they are
  // looked up here and not taken from the order of creation.
  const std::vector<int> members = graph_members(inst.session, selection);
  ASSERT_EQ(members.size(), 20u);
  struct Case {
    std::initializer_list<std::uint16_t> keys;
    int member;  // the index booked
  };
  // End goes to the last of the twenty, index 19, and Up on the first member stays there.
  const Case cases[] = {
      {{kDown, kDown}, 2},
      {{kEnd}, 19},
      {{kEnd, kHome}, 0},
      {{kUp}, 0},
  };
  for (const Case& c : cases) {
    type({kEnter});
    type(c.keys);
    type({kIns});
    EXPECT_EQ(RUN_APPOINTMENT_GRAPH(*client, selection, false), 27);
    EXPECT_TRUE(TEST_BIT(client->day_view.preset_guests.bits, members[static_cast<std::size_t>(c.member)]))
        << c.keys.size() << " keys to " << c.member;
  }
}

TEST_F(ViewsTest, GroupApptsGraphsThePeopleAndResourcesPicked) {
  BUILD_NAME_LIST(inst.session);
  int picks = 0;
  // The pick lists are replaced by functions that answer at once. The resource picker receives the
  // people chosen before it and must return them along with the room, because its result is the
  // whole selection.
  client->day_view.pickers.select_item_guests = [&](Client&, const UserSet&, bool) {
    ++picks;
    return std::optional<UserSet>(set_of({carl}));
  };
  client->day_view.pickers.select_group_members = [&](Client&, const UserSet& people, bool) {
    ++picks;
    UserSet with = people;
    TOGGLE_BIT(with.bits, room);
    return std::optional<UserSet>(with);
  };
  type({kEsc});
  GROUP_APPOINTMENTS(*client);
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(cells_of(0, 12, 25), " Group Appointment Graph ");
  EXPECT_EQ(cells_of(15, 2, 9), "Carl Dahl");
  EXPECT_EQ(cells_of(16, 2, 6), "Room A");
  EXPECT_EQ(client->stacks.depth, 0);
}

// ---- Suggest Time ----

TEST(SuggestDuration, QuarterHoursRoundedUp) {
  EXPECT_EQ(duration_quarters(make_hour_minute(0, 30)), 2);
  EXPECT_EQ(duration_quarters(make_hour_minute(0, 20)), 2);
  EXPECT_EQ(duration_quarters(make_hour_minute(1, 0)), 4);
  EXPECT_EQ(duration_quarters(make_hour_minute(0, 0)), 0);
  EXPECT_EQ(duration_quarters(make_hour_minute(12, 59)), 52);
}

// Carl and Eva are busy 9:00 to 10:00 and the room 10:00 to 11:00. With the form's defaults, half
// an hour between 9:00 and 17:00, the first time free for all three is 11:00.
TEST_F(ViewsTest, SuggestTimeProposesTheFirstCommonFreeTimeAndInsHandsItOver) {
  save(carl, kAppointments, "Carl and Eva", kToday, 9, {eva}, 4);
  save(room, kAppointments, "Room", kToday, 10, {}, 4);
  const UserSet selection = set_of({carl, eva, room});
  type({kShiftTab, kIns});
  EXPECT_TRUE(RUN_SUGGEST_FORM(*client, selection));
  const ItemRecord& e = client->day_view.preset_entry;
  EXPECT_EQ(e.date, kToday);
  EXPECT_EQ(make_hour_minute(e.start_hour, e.start_minute), make_hour_minute(11, 0));
  EXPECT_EQ(e.duration, 2);
  EXPECT_TRUE(client->day_view.create_preset);
  // The proposal leaves through the same two typed-ahead keys as any pending item, so the main
  // menu opens the appointment screen.
  EXPECT_EQ(client->view.typed_ahead_count, 2u);
  EXPECT_EQ(client->view.typed_ahead[0], 'A');
  EXPECT_EQ(client->view.typed_ahead[1], 'C');
  EXPECT_EQ(client->stacks.key_depth, 0);
  EXPECT_EQ(client->stacks.depth, 0);
}

TEST_F(ViewsTest, SuggestTimeStepsThroughProposals) {
  // Friday 14 March: Carl is free only from 16:30, which ends at the end time; PgDn skips the weekend.
  const DosDate friday = make_date(14, 3, 2025), monday = make_date(17, 3, 2025);
  set_clock(2025, 3, 14, 8, 0);
  // Thirty quarters from 9:00 last until 16:30, which leaves exactly the half hour asked for
  // before the end time of 17:00.
  save(carl, kAppointments, "Carl all day", friday, 9, {}, 30);
  const UserSet selection = set_of({carl});
  struct Case {
    std::initializer_list<std::uint16_t> keys;
    DosDate date;
    HourMinute start;
  };
  // With weekends off, the proposal after Friday's is Monday at 9:00. The last case checks that
  // PgUp finds its way back to Friday.
  const Case cases[] = {
      {{kShiftTab, kIns}, friday, make_hour_minute(16, 30)},
      {{kShiftTab, kPgDn, kIns}, monday, make_hour_minute(9, 0)},
      {{kShiftTab, kPgDn, kPgDn, kPgUp, kIns}, friday, make_hour_minute(16, 30)},
  };
  for (const Case& c : cases) {
    type(c.keys);
    EXPECT_TRUE(RUN_SUGGEST_FORM(*client, selection));
    const ItemRecord& e = client->day_view.preset_entry;
    EXPECT_EQ(e.date, c.date) << c.keys.size() << " keys";
    EXPECT_EQ(make_hour_minute(e.start_hour, e.start_minute), c.start) << c.keys.size() << " keys";
  }
}

// Esc drops the selection and presets nothing, so a later appointment does not inherit guests from
// an abandoned search.
TEST_F(ViewsTest, SuggestTimeLeftWithoutInsClearsTheSelection) {
  inst.session.edit.item.guests = set_of({carl});
  type({kEsc});
  EXPECT_FALSE(RUN_SUGGEST_FORM(*client, set_of({carl})));
  EXPECT_FALSE(TEST_BIT(client->day_view.preset_guests.bits, carl));
  EXPECT_FALSE(client->day_view.create_preset);
  EXPECT_EQ(client->stacks.key_depth, 0);
}

}  // namespace
}  // namespace mrv::dos::ui
