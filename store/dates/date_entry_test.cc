/*
 * Checks typed dates against a fixed today of 26 December 1993 and an installed range that starts
 * on 1 January 1993. Being so near the year's end, a date without a year falls in 1993 or 1994
 * depending on a single day. The tests set the international flags on the session directly and
 * look at both the return value and the date left behind.
 */
#include "store/dates/date_entry.h"

#include <gtest/gtest.h>

#include "store/base/store_ui.h"

namespace mrv {
namespace {

class DateEntryTest : public ::testing::Test {
 protected:
  DateEntryTest() {
    session_.range.start = DosDate{1, 1, 1993};
    session_.range.length_code = 2;
  }
  DosDateTime at(int day, int month, int year) {
    return {
        {0, 0, 0, 12},
        DosDate{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)}};
  }

  // The session is made from ui_ and clock_, and members are initialised in the order they are
  // declared, so these two must come first.
  ScriptedUi ui_;
  FixedClock clock_{at(26, 12, 1993)};
  Session session_ = make_session({"/nowhere", ui_, clock_});
};

TEST_F(DateEntryTest, TypedDatesByTheSettings) {
  struct Case {
    const char* text;
    bool day_first;
    bool ddmonyy;
    int valid;
    DosDate date;
  };
  // Rows that expect this value show that the date was not touched, unlike those where an invalid
  // date is left as read.
  const DosDate old{1, 2, 1993};
  const Case cases[] = {
      {"12/25", false, false, 1, {25, 12, 1994}},  // before today: next year's
      {"12/27", false, false, 1, {27, 12, 1993}},
      {" 3.5.94", false, false, 1, {5, 3, 1994}},
      {"3-5-94", true, false, 1, {3, 5, 1994}},
      {"2/30/94", false, false, 0, {30, 2, 1994}},  // not a day of February: left as read
      {"13/1/94", false, false, 0, {1, 13, 1994}},
      {"12/25/92", false, false, 0, {25, 12, 1992}},  // before the installed range
      {"12", false, false, 0, old},
      {"", false, false, 0, old},
      {"12/x5", false, false, 0, old},
      {"15Jan94", false, true, 1, {15, 1, 1994}},
      {"4jun", false, true, 1, {4, 6, 1994}},
      {"4jul94", false, true, 1, {4, 7, 1994}},
      {"4mar94", false, true, 1, {4, 3, 1994}},
      {"4apr94", false, true, 1, {4, 4, 1994}},
      {"4aug94", false, true, 1, {4, 8, 1994}},
      {"Jan94", false, true, 0, {0, 1, 1994}},  // no day: day 0, left as read
  };
  for (const Case& c : cases) {
    // Both flags are set anew for every row, so none carries over from the row before.
    session_.intl.intl_flags = c.day_first ? kIntlDayFirst : 0;
    session_.intl.display_flags = c.ddmonyy ? kDisplayDDMonYY : 0;
    DosDate date = old;
    EXPECT_EQ(PARSE_DATE_TEXT(session_, c.text, date), c.valid) << c.text;
    EXPECT_EQ(date, c.date) << c.text;
  }
}

TEST_F(DateEntryTest, MonthNamesByTheirLetters) {
  const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  // The current month is given as 7, so a name that was not recognised would come back as July and
  // fail in every other month.
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MONTH_FROM_NAME(names[m - 1], 7), m) << names[m - 1];
  EXPECT_EQ(MONTH_FROM_NAME("xyz", 7), 7);
}

TEST_F(DateEntryTest, TheNumericFormReadsAgainstTheGivenTodayAndOrder) {
  session_.intl.intl_flags = kIntlDayFirst;  // not the numeric form's business
  DosDate date{};
  // Seen from 20 December the 25th is still to come, so the year stays 1993; the session's own
  // clock would have made it 1994. The month is also read first, despite the flag set above.
  EXPECT_EQ(PARSE_NUMERIC_DATE(session_.range, "12/25", DosDate{20, 12, 1993}, false, date), 1);
  EXPECT_EQ(date, (DosDate{25, 12, 1993})) << "the session's clock says 26 December";
  EXPECT_EQ(PARSE_NUMERIC_DATE(session_.range, "25.12", DosDate{26, 12, 1993}, true, date), 1);
  EXPECT_EQ(date, (DosDate{25, 12, 1994}));
  // The numeric form takes no month names, and the date still holds the result of the call before.
  EXPECT_EQ(PARSE_NUMERIC_DATE(session_.range, "25Dec", DosDate{26, 12, 1993}, true, date), 0);
  EXPECT_EQ(date, (DosDate{25, 12, 1994})) << "a typing error leaves the date";
}

}  // namespace
}  // namespace mrv
