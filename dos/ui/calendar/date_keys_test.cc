/*
 * Moves the current date by date keys and typed digits inside a short installed range, then checks
 * the date reached, the range message and the keys left waiting. The fixture's range ends on 29
 * September 2029, and its batch run sends the message to a log the tests can read. A test sets the
 * current date and passes in one key; digits meant to follow it are queued before the call.
 */
#include "dos/ui/calendar/date_keys.h"

#include <gtest/gtest.h>

#include "dos/ui/calendar/calendar_fixture.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/input/client_keys.h"
#include "store/dates/dates.h"

namespace mrv::dos::ui {
namespace {

using testing::date;

constexpr const char* kRangeMessage = "Sorry, moving beyond installed date range is not allowed.";

class DateKeysTest : public testing::CalendarTest {
 protected:
  DateKeysTest() {
    install_range_from(2027);
    set_clock(2027, 3, 10);
    client->run.batch = true;  // the range message goes to the batch log instead of waiting
  }
  // Reading the answer empties the log, so in a loop each case sees only the message of its own
  // key.
  bool told_the_range() {
    const bool told = batch_log.str().find(kRangeMessage) != std::string::npos;
    batch_log.str("");
    return told;
  }
};

TEST_F(DateKeysTest, EachKeyMovesTheCurrentDateWithinTheInstalledRange) {
  struct Case {
    DosDate from;
    std::uint16_t key;
    DosDate to;
    bool range_message;
  };
  // The last five rows leave the range. A week on from 25 September 2029 would be 2 October, so
  // the date stops on the 29th; a month back from 15 January 2027 would be in December 2026, so it
  // stops on 1 January. Key 0x48 is no date key and must change nothing, without a message.
  const Case cases[] = {
      {date(1, 3, 2027), kLeftKey, date(28, 2, 2027), false},
      {date(28, 2, 2028), kRightKey, date(29, 2, 2028), false},
      {date(31, 12, 2027), kRightKey, date(1, 1, 2028), false},
      {date(31, 1, 2027), kCtrlRightKey, date(28, 2, 2027), false},
      {date(31, 1, 2028), kCtrlRightKey, date(29, 2, 2028), false},
      {date(31, 3, 2027), kCtrlLeftKey, date(28, 2, 2027), false},
      {date(15, 1, 2028), kCtrlLeftKey, date(15, 12, 2027), false},
      {date(15, 12, 2027), kCtrlRightKey, date(15, 1, 2028), false},
      {date(3, 3, 2028), kCtrlUpKey, date(25, 2, 2028), false},
      {date(25, 2, 2027), kCtrlDownKey, date(4, 3, 2027), false},
      {date(20, 5, 2028), kHomeKey, date(10, 3, 2027), false},
      {date(20, 5, 2028), 0x48, date(20, 5, 2028), false},
      {date(29, 9, 2029), kRightKey, date(29, 9, 2029), true},
      {date(25, 9, 2029), kCtrlDownKey, date(29, 9, 2029), true},
      {date(15, 9, 2029), kCtrlRightKey, date(29, 9, 2029), true},
      {date(1, 1, 2027), kLeftKey, date(1, 1, 2027), true},
      {date(15, 1, 2027), kCtrlLeftKey, date(1, 1, 2027), true},
  };
  for (const Case& c : cases) {
    current() = c.from;
    STEP_DATE_BY_KEY(*client, c.key);
    EXPECT_EQ(iso_date_text(current()), iso_date_text(c.to)) << iso_date_text(c.from) << " key " << c.key;
    EXPECT_EQ(told_the_range(), c.range_message) << iso_date_text(c.from) << " key " << c.key;
  }
}

TEST_F(DateKeysTest, HomeOutsideTheRangeGoesToItsNearestDay) {
  // Today lies past the range here, so Home has to stop at the last installed day.
  set_clock(2031, 5, 1);
  current() = date(1, 6, 2029);
  STEP_DATE_BY_KEY(*client, kHomeKey);
  EXPECT_EQ(iso_date_text(current()), "2029-09-29");
  EXPECT_TRUE(told_the_range());
}

TEST_F(DateKeysTest, TheCalendarOnScreenFollowsTheKeyAndTheOldCursorGoes) {
  current() = date(31, 1, 2028);
  DRAW_MONTH_CALENDAR(*client, current());
  ASSERT_NE(panel_row(2).find("January   31, 2028"), std::string::npos);
  STEP_DATE_BY_KEY(*client, kCtrlRightKey);
  EXPECT_NE(panel_row(2).find("February  29, 2028"), std::string::npos);
  // 1 February 2028 is a Tuesday, hence the 2. The 29th gives 2 + 29 - 1 = 30, so column 30 % 7 =
  // 2 and week 30 / 7 = 4; the 28th stands one column to the left in the same week, so one row
  // serves both checks.
  const CellPlace column = GET_DAY_CELL_COLUMN(*client, 2, 29), row = GET_DAY_CELL_ROW(*client, 2, 29);
  EXPECT_EQ(attribute_at(column.place, row.place), client->colours.highlight);
  EXPECT_EQ(attribute_at(GET_DAY_CELL_COLUMN(*client, 2, 28).place, row.place), client->colours.panel);
}

TEST_F(DateKeysTest, DigitsJumpToADayOfTheMonthThatHasIt) {
  struct Case {
    DosDate from;
    const char* typed;
    DosDate to;
    std::uint16_t left_waiting;
  };
  // A second digit is taken from the queue even when the month lacks that day: 31 in April stays
  // on the 3rd with nothing waiting. After a 4 no second digit is tried, so the 1 of 41 remains,
  // as does a letter after 1.
  const Case cases[] = {
      {date(15, 3, 2027), "31", date(31, 3, 2027), 0},
      {date(15, 4, 2027), "31", date(3, 4, 2027), 0},
      {date(10, 2, 2028), "29", date(29, 2, 2028), 0},
      {date(10, 2, 2027), "29", date(2, 2, 2027), 0},
      {date(15, 3, 2027), "4", date(4, 3, 2027), 0},
      {date(15, 3, 2027), "41", date(4, 3, 2027), '1'},
      {date(15, 3, 2027), "1a", date(1, 3, 2027), 'a'},
      {date(15, 3, 2027), "10", date(10, 3, 2027), 0},
  };
  for (const Case& c : cases) {
    current() = c.from;
    // All but the first character must wait in the queue beforehand, because the call itself looks
    // for the second digit.
    type_text(c.typed + 1);
    EXPECT_EQ(TYPE_DAY_NUMBER(*client, static_cast<std::uint8_t>(c.typed[0])), 0) << c.typed;
    EXPECT_EQ(iso_date_text(current()), iso_date_text(c.to)) << iso_date_text(c.from) << " " << c.typed;
    EXPECT_EQ(PEEK_CLIENT_KEY(*client) & 0xFF, c.left_waiting) << c.typed;
    FLUSH_CLIENT_KEYS(*client);
  }
}

TEST_F(DateKeysTest, OtherKeysComeBackAndADayPastTheRangeIsRefused) {
  current() = date(15, 3, 2027);
  EXPECT_EQ(TYPE_DAY_NUMBER(*client, 0x1E61), 0x1E61);
  EXPECT_EQ(TYPE_DAY_NUMBER(*client, '0'), '0');
  EXPECT_EQ(iso_date_text(current()), "2027-03-15");
  current() = date(20, 9, 2029);
  // The 3 alone moves to 3 September; the 0 would make it the 30th, one day past the last
  // installed day, so the date stays on the 3rd.
  type_text("0");
  TYPE_DAY_NUMBER(*client, '3');
  EXPECT_EQ(iso_date_text(current()), "2029-09-03") << "the 30th is the range's end mark";
}

// The hook type is a plain function pointer, so the count is kept outside the test and set to zero
// at its start.
int hook_runs = 0;
void count_hook(Client&) { ++hook_runs; }

TEST_F(DateKeysTest, ATypedDayRunsTheHighlightedItemsHookAgain) {
  hook_runs = 0;
  client->view.last_hook = count_hook;
  current() = date(15, 3, 2027);
  TYPE_DAY_NUMBER(*client, '5');
  EXPECT_EQ(hook_runs, 1);
  EXPECT_EQ(client->view.last_hook, count_hook);
}

}  // namespace
}  // namespace mrv::dos::ui
