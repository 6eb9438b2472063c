/*
 * Runs the date prompt against a simulated keyboard, clock and screen. In most tests the keys are
 * queued first and the prompt then consumes them in the same thread, so each queue must end with a
 * key that closes the prompt. The results are checked in the caller's date, the returned key and
 * the session's selected date. The box test needs the screen while the prompt is open and
 * therefore presses Enter from a second thread.
 */
#include "dos/ui/calendar/date_field.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dos/ui/calendar/calendar_fixture.h"
#include "dos/ui/calendar/month_calendar.h"
#include "store/dates/dates.h"

namespace mrv::dos::ui {
namespace {

using testing::date;

constexpr std::uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kRight = 0x4D00, kUp = 0x4800, kTab = 0x0F09,
                        kShiftTab = 0x0F00;
constexpr const char* kRangeMessage = "Sorry, moving beyond installed date range is not allowed.";

class DateFieldTest : public testing::CalendarTest {
 protected:
  DateFieldTest() {
    install_range_from(2027);
    set_clock(2027, 12, 20);
    current() = date(5, 11, 2027);
    client->run.batch = true;  // the range message goes to the batch log instead of waiting
  }
  // At most 15 keys: the BIOS ring's room.
  std::string prompted(const std::string& typed, std::uint16_t* result = nullptr, DatePromptOptions options = {}) {
    type_text(typed);
    // The prompt replaces this date with the selected one unless the options keep the given date,
    // so by default it cannot show up in the result.
    DosDate d = date(1, 1, 2028);
    const std::uint16_t r = PROMPT_FOR_DATE(*client, d, options);
    if (result) *result = r;
    return iso_date_text(d);
  }
};

TEST_F(DateFieldTest, ATypedDateIsReadInTheOrderOfTheDateOption) {
  struct Case {
    int today_day;
    bool day_first;
    const char* typed;
    const char* date;
  };
  // Without a year, the date is the next one from today: 12/25 gives 2027 on 20 December but 2028
  // on the 26th. The year follows the clock, not the selected date, which the case before has
  // moved. With the day first, 1/2/28 is 1 February. Ending with Tab still returns kEnterEnds.
  for (const Case& c : {Case{20, false, "12/25\r", "2027-12-25"}, Case{26, false, "12/25\r", "2028-12-25"},
                        Case{20, false, "12/25/28\r", "2028-12-25"}, Case{20, false, " 1-2-28\r", "2028-01-02"},
                        Case{20, true, "25.12\r", "2027-12-25"}, Case{20, true, "1/2/28\r", "2028-02-01"},
                        Case{20, false, "12/25/28\t", "2028-12-25"}}) {
    set_clock(2027, 12, c.today_day);
    client->run.date_options = c.day_first ? 0x0008 : 0;
    std::uint16_t result = 0;
    EXPECT_EQ(prompted(c.typed, &result), c.date) << c.typed;
    EXPECT_EQ(result, kEnterEnds) << c.typed;
    EXPECT_EQ(iso_date_text(current()), c.date) << "the entered date is current";
  }
}

TEST_F(DateFieldTest, TooFewNumbersOrAWrongCharacterAreAskedAgainWithoutTheRangeMessage) {
  // One number alone and a letter in the month are both asked again. The third entry gives 2028
  // because 4 March 2027 has passed on the fixture's clock.
  EXPECT_EQ(prompted("12\r1x/2\r3/4\r"), "2028-03-04");
  EXPECT_EQ(batch_log.str().find(kRangeMessage), std::string::npos);
}

TEST_F(DateFieldTest, ADateThatIsNoDayOfTheRangeIsRefusedWithTheRangeMessage) {
  // The three entries are a day February lacks, a day after the installed range and one before it.
  // Each is followed by a good date, without which the prompt would go on waiting.
  for (const char* refused : {"2/30\r", "10/1/29\r", "12/31/26\r"}) {
    // The log is emptied so that a message from the previous entry cannot satisfy this check.
    batch_log.str("");
    EXPECT_EQ(prompted(std::string(refused) + "2/28\r"), "2028-02-28") << refused;
    EXPECT_NE(batch_log.str().find(kRangeMessage), std::string::npos) << refused;
  }
}

TEST_F(DateFieldTest, TheDateKeysMoveTheFieldAndTheKeysThatAcceptAreReturned) {
  struct Case {
    std::vector<std::uint16_t> keys;
    const char* date;
    std::uint16_t result;
  };
  // Two steps right lead from 5 to 7 November, and Up goes a week back to 29 October.
  for (const Case& c : {Case{{kRight, kRight, kEnter}, "2027-11-07", kEnterEnds},
                        Case{{kUp, kTab}, "2027-10-29", kTabEnds},
                        Case{{kShiftTab}, "2027-11-05", kShiftTabEnds}}) {
    current() = date(5, 11, 2027);
    for (std::uint16_t k : c.keys) type({k});
    DosDate d{};
    EXPECT_EQ(PROMPT_FOR_DATE(*client, d), c.result);
    EXPECT_EQ(iso_date_text(d), c.date);
    EXPECT_EQ(iso_date_text(current()), c.date);
  }
}

TEST_F(DateFieldTest, EscLeavesTheDateAndTheCurrentDateAsTheyWere) {
  current() = date(5, 11, 2027);
  for (const std::vector<std::uint16_t>& keys :
       {std::vector<std::uint16_t>{kRight, kRight, kEsc}, std::vector<std::uint16_t>{'1', '2', kEsc}}) {
    for (std::uint16_t k : keys) type({k});
    // This differs from the selected date on purpose: the field makes it current while editing, so
    // the last check shows that the earlier selection was put back.
    DosDate d = date(9, 9, 2028);
    EXPECT_EQ(PROMPT_FOR_DATE(*client, d, {.keep_given_date = true}), 0);
    EXPECT_EQ(iso_date_text(d), "2028-09-09");
    EXPECT_EQ(iso_date_text(current()), "2027-11-05");
  }
}

TEST_F(DateFieldTest, AGivenDateIsKeptWhenAskedAndALimitIsNeverPassed) {
  type({kRight, kEnter});
  DosDate d = date(1, 1, 2028);
  PROMPT_FOR_DATE(*client, d, {.mode = DatePromptMode::kStartDate, .keep_given_date = true});
  EXPECT_EQ(iso_date_text(d), "2028-01-02");
  DatePromptOptions limited;
  limited.field.upper_limit = date(10, 1, 2028);
  EXPECT_EQ(prompted("1/15/28\r", nullptr, limited), "2028-01-10");
  EXPECT_EQ(prompted("1/9/28\r", nullptr, limited), "2028-01-09");
}

TEST_F(DateFieldTest, TheBoxStandsUnderTheMenuAndPutsBackWhatItCovered) {
  fill_pattern();
  const std::vector<std::uint16_t> before = screen_cells();
  client->menu.left = 2;
  client->menu.bottom = 6;
  std::string shown;
  // The label is drawn before the field: the box is read once the field's date stands after it.
  const auto drawn = [](const std::string& row) {
    // The label has 16 characters and the date eight; a blank among those eight means that the
    // date is not fully written yet.
    const std::size_t field = row.find("Enter End Date: ");
    if (field == std::string::npos || row.size() < field + 16 + 8) return false;
    return row.substr(field + 16, 8).find(' ') == std::string::npos;
  };
  std::thread user([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // After 20 seconds Enter is sent anyway, so a box that never appears fails the checks below
    // instead of leaving the prompt waiting for ever.
    while (!drawn(shown) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      shown = row_text(10);
    }
    type({kEnter});
  });
  DosDate d{};
  PROMPT_FOR_DATE(*client, d, {.mode = DatePromptMode::kEndDate});
  // The join comes before shown is read here, as the other thread writes it.
  user.join();
  ASSERT_GE(shown.size(), 31u);
  // With the menu's left at 2 and bottom at 6, the box starts at column 3, row 9, so its text is
  // on row 10 and its frame in columns 3 and 30. The frame characters are taken from the screen,
  // not prescribed.
  EXPECT_EQ(shown.substr(3, 28), std::string(1, shown[3]) + "  Enter End Date: 11/05/27" + shown[30]);
  const std::vector<std::uint16_t> after = screen_cells();
  // The comparison covers the first 24 rows and leaves out the last.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 24 * 80, after.begin()));
}

TEST_F(DateFieldTest, TheCalendarOnScreenFollowsTheField) {
  // The calendar is drawn first because the field redraws it only when it is already on screen.
  DRAW_MONTH_CALENDAR(*client, current());
  type({kRight});
  type_text("3/1/28\r");
  DosDate d{};
  PROMPT_FOR_DATE(*client, d);
  EXPECT_NE(panel_row(2).find("March      1, 2028"), std::string::npos) << panel_row(2);
}

}  // namespace
}  // namespace mrv::dos::ui
