/*
 * Checks the name cell positions, the two display rings, the blanking routines and the twelve-hour
 * clock. The ring tests scroll and then read back rows; the blanking test fills the screen with a
 * pattern first, so that untouched neighbours can be told from blanks.
 */
#include "dos/mrv/dayview/rows.h"

#include <gtest/gtest.h>

#include "dos/mrv/dayview/clock_time.h"
#include "dos/ui/testing/client_fixture.h"

namespace mrv::dos::ui {
namespace {

using RowsTest = testing::ClientTest;

TEST(NameCells, StandInThreeColumnsOfNine) {
  struct Case {
    int cell, column, row;
  };
  // Cell 17 is in column group 17 / 9 = 1, so x is 1 + 26 = 27, and 17 % 9 = 8 gives row 23.
  for (const Case& c : {Case{0, 1, 15}, Case{8, 1, 23}, Case{9, 27, 15}, Case{17, 27, 23}, Case{26, 53, 23}}) {
    EXPECT_EQ(GET_NAME_COLUMN_X(c.cell), c.column) << c.cell;
    EXPECT_EQ(GET_NAME_ROW_Y(c.cell), c.row) << c.cell;
  }
}

TEST_F(RowsTest, TheItemRingHasNineRowsAndTheGroupRingTwentySeven) {
  Session& s = inst.session;
  USE_LIST_AREA_RINGS(s);
  ItemRecord records[9]{};
  for (int row = 0; row < 9; ++row) item_rows(s).SET_ITEM_ROW(&records[row], row);
  // Nine scrolls bring the head round to 0 and push out all nine records.
  for (int i = 0; i < 9; ++i) item_rows(s).SCROLL_ITEM_ROWS_DOWN();
  EXPECT_EQ(item_rows(s).head(), 0);
  for (int row = 0; row < 9; ++row) EXPECT_EQ(item_rows(s).GET_ITEM_ROW(row), nullptr) << row;

  SET_GROUP_ROW(s, 1201, 26);
  EXPECT_EQ(GET_GROUP_ROW(s, 26), 1201);
  // Scrolling up moves the head from 0 back to 26, the slot that held 1201, so the top row must be
  // emptied.
  SCROLL_GROUP_ROWS_UP(s);
  EXPECT_EQ(group_rows(s).head(), 26);
  EXPECT_EQ(GET_GROUP_ROW(s, 0), 0);  // the new top row comes in empty
  SCROLL_GROUP_ROWS_DOWN(s);
  EXPECT_EQ(group_rows(s).head(), 0);
  CLEAR_GROUP_ROWS(s);
  EXPECT_EQ(GET_GROUP_ROW(s, 26), 0);
}

TEST_F(RowsTest, ANameMarkAndThePromptLineAreBlanked) {
  fill_pattern();
  CLEAR_NAME_MARK(*client, 9);
  // Cell 9 starts at column 27, so its marks cover 46 to 50; columns 45 and 51 must keep the
  // pattern.
  EXPECT_EQ(row_text(15).substr(46, 5), "     ");
  EXPECT_NE(row_text(15)[45], ' ');
  EXPECT_NE(row_text(15)[51], ' ');
  CLEAR_PROMPT_LINE(*client);
  EXPECT_EQ(row_text(24).substr(0, 78), std::string(78, ' '));
  EXPECT_EQ(attribute_at(0, 24), client->colours.key_line);
  EXPECT_NE(row_text(24)[78], ' ');
}

TEST(TwelveHourClock, ShowsMidnightAndNoonAsTwelve) {
  struct Case {
    int hour, minute;
    bool hours24;
    int shown_hour;
    bool before_noon;
  };
  for (const Case& c : {Case{0, 15, false, 12, true}, Case{12, 0, false, 12, false}, Case{24, 0, false, 12, true},
                        Case{13, 30, false, 1, false}, Case{13, 30, true, 13, false}, Case{9, 45, false, 9, true},
                        Case{23, 0, false, 11, false}}) {
    HourMinute shown = 0;
    EXPECT_EQ(CONVERT_TO_12_HOUR(make_hour_minute(c.hour, c.minute), shown, c.hours24), c.before_noon) << c.hour;
    // The hour is in the high byte and the minute in the low byte.
    EXPECT_EQ(shown >> 8, c.shown_hour) << c.hour;
    EXPECT_EQ(shown & 0xFF, c.minute) << c.hour;
  }
}

}  // namespace
}  // namespace mrv::dos::ui
