/*
 * Draws the month panel on the test screen and compares its text and colours with places worked
 * out by hand or with a stored picture. The fixture adds two users and makes the first current, so
 * marks written to one book can be looked for under the other. Marks are written before the draw
 * that should show them, since a draw keeps the titles it has read for the same year, month and
 * user. Later draws in a test often depend on what earlier ones left on the screen or in the
 * calendar state.
 */
#include "dos/ui/calendar/month_calendar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dos/ui/calendar/calendar_fixture.h"
#include "store/books/day_index.h"
#include "store/books/day_queries.h"
#include "store/books/day_titles.h"
#include "store/files/data_file_type.h"

namespace mrv::dos::ui {
namespace {

using testing::date;

class MonthCalendarTest : public testing::CalendarTest {
 protected:
  MonthCalendarTest() {
    anna = inst.add("ANNA BERG");
    bo = inst.add("BO LIND");
    client->session.client.current_user = anna;
    REDRAW_MAIN_SCREEN(*client);
  }
  // The panel as the expected files write it: each row between bars, then the colour role of every cell.
  std::string panel_text() {
    // Text and colours go into one string, so a single comparison covers both: eleven rows of
    // characters, a line of two dashes, then eleven rows of role letters.
    std::string out;
    for (int row = 1; row <= 11; ++row) out += "|" + panel_row(row) + "|\n";
    out += "--\n";
    const ColourRoles& c = client->colours;
    // X: a special day's colour on the selected day's ground.
    const auto special_selected = static_cast<std::uint8_t>((c.highlight & 0xF0) | (c.special_day & 0x0F));
    // Where two roles share an attribute the map keeps the first entry. The title and the clock
    // have the same default colour and so the same letter.
    const std::map<std::uint8_t, char> roles = {
        {c.panel, '.'},   {c.other_month, 'o'}, {c.highlight, 's'}, {c.holiday, 'H'},       {c.special_day, 'S'},
        {c.weekday, 'w'}, {c.menu_hot, 'T'},    {c.clock, 'T'},     {special_selected, 'X'}};
    for (int row = 1; row <= 11; ++row) {
      out += "|";
      for (int c = 48; c <= 78; ++c) {
        const auto role = roles.find(attribute_at(c, row));
        // A colour outside the map shows as a question mark, which makes an unexpected attribute
        // visible in the comparison.
        out += role == roles.end() ? '?' : role->second;
      }
      out += "|\n";
    }
    return out;
  }
  std::string expected(const std::string& name) {
    // If the file cannot be opened the result is an empty string, which cannot equal a drawn
    // panel, so the test fails.
    std::ifstream file(std::string(CALENDAR_TESTDATA) + "/" + name);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
  }
  std::string mark_title_row() {
    // The mark title starts at screen column 48 + 7 = 55 in row 1 + 10 = 11. Trailing blanks are
    // cut but the leading one is kept, so expected titles begin with a blank.
    const std::string cells = panel_row(11).substr(7, 23);
    return cells.substr(0, cells.find_last_not_of(' ') + 1);
  }
  int anna = 0, bo = 0;
};

TEST_F(MonthCalendarTest, DayCellsFollowTheMonthsFirstWeekday) {
  struct Case {
    int first_weekday, day;
    int column, weekday, row, week;
  };
  // For a month starting on Saturday the 31st is cell 6 + 31 - 1 = 36: weekday 36 % 7 = 1 at
  // column 48 + 3 + 4 = 55, week 36 / 7 = 5 at row 1 + 3 + 5 = 9.
  for (const Case& c : {Case{0, 1, 51, 0, 4, 0}, Case{6, 1, 75, 6, 4, 0}, Case{6, 2, 51, 0, 5, 1},
                        Case{6, 31, 55, 1, 9, 5}, Case{0, 28, 75, 6, 7, 3}, Case{3, 31, 71, 5, 8, 4},
                        Case{5, 31, 51, 0, 9, 5}}) {
    const CellPlace column = GET_DAY_CELL_COLUMN(*client, c.first_weekday, c.day);
    const CellPlace row = GET_DAY_CELL_ROW(*client, c.first_weekday, c.day);
    EXPECT_EQ(column.place, c.column) << c.first_weekday << " " << c.day;
    EXPECT_EQ(column.index, c.weekday) << c.first_weekday << " " << c.day;
    EXPECT_EQ(row.place, c.row) << c.first_weekday << " " << c.day;
    EXPECT_EQ(row.index, c.week) << c.first_weekday << " " << c.day;
  }
}

// August 2026 begins on a Saturday: six rows, July's last six days in front. Today (the 4th) is bracketed,
// the holiday on the 15th in the holiday colour, the selected special day in the mark's colour on the
// selected ground, with its title under the grid.
TEST_F(MonthCalendarTest, AMonthStartingOnSaturdayIsDrawnAsTheExpectedPanel) {
  set_clock(2026, 8, 4);
  WRITE_DAY_TITLE(client->session, anna, date(15, 8, 2026), "Summer Feast", kMarkDayMark);
  WRITE_DAY_TITLE(client->session, anna, date(26, 8, 2026), "Staff Day", kMarkDayMark | kMarkSpecialDay);
  DRAW_MONTH_CALENDAR(*client, date(26, 8, 2026));
  EXPECT_EQ(panel_text(), expected("august_2026.txt"));
  EXPECT_EQ(client->session.client.item_kind, kAppointments);
}

TEST_F(MonthCalendarTest, TheKindShownIsKeptWhileTheTitlesAreRead) {
  // A draw switches the kind to appointments while it works; starting from tasks shows that the
  // earlier kind is put back.
  client->session.client.item_kind = kTasks;
  WRITE_DAY_TITLE(client->session, anna, date(15, 8, 2026), "Summer Feast", kMarkDayMark);
  DRAW_MONTH_CALENDAR(*client, date(15, 8, 2026));
  EXPECT_EQ(mark_title_row(), " Summer Feast");
  EXPECT_EQ(client->session.client.item_kind, kTasks);
}

TEST_F(MonthCalendarTest, TitlesAreReadAgainForAnotherYearOrAnotherUser) {
  WRITE_DAY_TITLE(client->session, anna, date(15, 8, 2026), "Summer Feast", kMarkDayMark);
  DRAW_MONTH_CALENDAR(*client, date(15, 8, 2026));
  ASSERT_EQ(mark_title_row(), " Summer Feast");
  const std::uint8_t holiday = client->colours.holiday;

  DRAW_MONTH_CALENDAR(*client, date(15, 8, 2025));
  EXPECT_EQ(mark_title_row(), "") << "the same month a year before has no mark";
  // The 16th is selected so that the 15th shows its plain mark colour and not the one mixed with
  // the selected ground. Coming back from 2025 also proves that the titles of 2026 are read again.
  DRAW_MONTH_CALENDAR(*client, date(16, 8, 2026));
  EXPECT_EQ(attribute_at(GET_DAY_CELL_COLUMN(*client, 6, 15).place, GET_DAY_CELL_ROW(*client, 6, 15).place), holiday);
  // Only the user changes here; year and month stay those just loaded, so the user number alone
  // must cause the new reading.
  client->session.client.current_user = bo;
  DRAW_MONTH_CALENDAR(*client, date(15, 8, 2026));
  EXPECT_EQ(mark_title_row(), "") << "another user's book has no mark";
  EXPECT_NE(attribute_at(GET_DAY_CELL_COLUMN(*client, 6, 15).place, GET_DAY_CELL_ROW(*client, 6, 15).place), holiday);
}

TEST_F(MonthCalendarTest, ATitleIsCutAtTwentyBytesWhateverFollowsIt) {
  WRITE_DAY_TITLE(client->session, anna, date(15, 8, 2026), "Summer Feast", kMarkDayMark);
  // The block number of the day gives the place in the book file where its header is changed
  // directly.
  const std::uint16_t block =
      GET_DAY_BLOCK(client->session, anna, *book_day_of(client->session.range, date(15, 8, 2026)));
  ASSERT_NE(block, kNoBlock);
  const std::string twenty(20, 'T');
  // All twenty bytes of the title are filled, leaving no zero to end it, so only the length limit
  // stops the reading. This has to happen before the first draw, which would otherwise have loaded
  // the short title.
  mrv::testing::patch_file(inst.path(kAppointmentBook, anna), kDayIndexSize + block * kBlockSize + 20,
                      std::span(reinterpret_cast<const std::uint8_t*>(twenty.data()), twenty.size()));
  DRAW_MONTH_CALENDAR(*client, date(15, 8, 2026));
  EXPECT_EQ(mark_title_row(), " " + twenty) << "no flag byte after the title";
  // The opening blank is at column 55 and the title fills 56 to 75, so the closing blank falls on
  // 76.
  EXPECT_EQ(char_at(55 + 21, 11), ' ') << "the closing blank";
}

TEST_F(MonthCalendarTest, TodayInAnotherMonthHasNoBracketsAndAShortMonthGetsAFurtherWeek) {
  set_clock(2026, 8, 4);
  // The 4th is cell 6 + 4 - 1 = 9, in the grid's second week, which is panel row 5. This first
  // draw proves that brackets appear at all, and the next one must remove them although February
  // has a 4th too.
  DRAW_MONTH_CALENDAR(*client, date(10, 8, 2026));
  ASSERT_NE(panel_row(5).find("[ 4]"), std::string::npos);
  // February 2026 begins on a Sunday: four rows of its own, one of March, and the sixth row blank.
  DRAW_MONTH_CALENDAR(*client, date(10, 2, 2026));
  for (int row = 4; row <= 9; ++row) EXPECT_EQ(panel_row(row).find('['), std::string::npos) << row;
  EXPECT_EQ(panel_row(4), "    1   2   3   4   5   6   7  ");
  EXPECT_EQ(panel_row(8), "    1   2   3   4   5   6   7  ");
  EXPECT_EQ(attribute_at(51, 8), client->colours.other_month);
  // August filled all six weeks, so this row is empty only if the second draw blanked it.
  EXPECT_EQ(panel_row(9), std::string(31, ' '));
}

TEST_F(MonthCalendarTest, TheDayCursorIsErasedOnceAndASkippedDrawLeavesThePanel) {
  DRAW_MONTH_CALENDAR(*client, date(12, 8, 2026));
  const int column = GET_DAY_CELL_COLUMN(*client, 6, 12).place, row = GET_DAY_CELL_ROW(*client, 6, 12).place;
  ASSERT_EQ(row_text(row).substr(column - 1, 4), " 12 ");
  ERASE_DAY_CURSOR(*client);
  // The cell begins at column - 1 on the screen, and panel_row starts at screen column 48, hence
  // column - 49.
  EXPECT_EQ(panel_row(row).substr(column - 49, 4), "    ");
  client->calendar.skip_next_draw = true;
  DRAW_MONTH_CALENDAR(*client, date(12, 8, 2026));
  // The cell stays blank because the skipped draw wrote nothing; the draw after it shows the day
  // again, so the request lasted for one call.
  EXPECT_EQ(panel_row(row).substr(column - 49, 4), "    ") << "skipped once";
  DRAW_MONTH_CALENDAR(*client, date(12, 8, 2026));
  EXPECT_EQ(panel_row(row).substr(column - 49, 4), " 12 ");
}

TEST_F(MonthCalendarTest, TheTitlePutsTheDayFirstWhenTheOptionSaysSo) {
  DRAW_MONTH_CALENDAR(*client, date(5, 9, 2026));
  EXPECT_EQ(panel_row(2).substr(0, 22), "  September  5, 2026  ");
  // With this bit set the day leads and the month's name loses its padding before the comma.
  client->run.date_options = 0x0008;
  DRAW_MONTH_CALENDAR(*client, date(5, 9, 2026));
  EXPECT_EQ(panel_row(2).substr(0, 22), "   5 September, 2026  ");
}

}  // namespace
}  // namespace mrv::dos::ui
