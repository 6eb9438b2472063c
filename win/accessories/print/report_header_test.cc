/*
 * Prints report headers into a PDF and checks the words read back from it, both their text and
 * their places. Each test gives the fixture one drawing call per page, so the number of a case is
 * also its page number. Places are given in the page units the header draws with and turned into
 * PDF points by the fixture, with a small tolerance. The cases cover the date and page fields, the
 * three calendars and the day marks listed below them.
 */
#include "win/accessories/print/report_header.h"

#include <gtest/gtest.h>

#include <string>

#include "store/marks/day_marks.h"
#include "tests/book_builder.h"
#include "win/accessories/print/report_page_fixture.h"

namespace mrv::accessories {
namespace {

using testing::PdfWord;
using testing::points;
using mrv::testing::make_date;
using ReportHeaderTest = testing::ReportPageTest;

// The cases run through the three forms of the date field and the two-place page number, where 123
// shows as 23. The calendars for a March report would include April, so the absence of that word
// shows that none were drawn.
TEST_F(ReportHeaderTest, TheDateFieldAndThePageNumber) {
  const DosDate day = make_date(10, 3, 2025), friday = make_date(14, 3, 2025);
  struct Case {
    const char* what;
    DosDate start, end;
    int page, title;
    const char* fields;
  } cases[] = {
      {"one day", day, day, 1, kTitleDailyOrganizer | kTitleNoCalendars, "Date:10 March 2025 Page: 1"},
      {"a week", day, friday, 2, kTitleWeekly, "Week: 03/10/25-03/14/25 Page: 2"},
      {"page 123", day, friday, 123, kTitleWeekly, "Week: 03/10/25-03/14/25 Page:23"},
      {"a month", day, friday, 1, kTitleMonthly, "Month:March 2025 Page: 1"},
  };
  // The lambdas run later, inside print, and hold references to the elements of `cases`, which
  // must therefore stay alive until print returns.
  std::vector<std::function<void()>> pages;
  for (const auto& c : cases)
    pages.push_back([&] { PRINT_REPORT_HEADER(job_, c.start, c.end, "Anna Berg", c.page, c.title, {}); });
  std::vector<PdfWord> words = print(pages);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const int page = static_cast<int>(i) + 1;
    const std::string text = testing::page_text(words, page);
    EXPECT_NE(text.find(std::string("Anna Berg Printed: 12/26/93 ") + c.fields), std::string::npos) << text;
    ASSERT_EQ(find(words, "Anna", page).size(), 1u) << c.what;
    EXPECT_NEAR(find(words, "Anna", page)[0]->x, points(50), 1.0) << c.what;
    // No month calendars on a later page, for a month, or when the title says so.
    EXPECT_TRUE(find(words, "April", page).empty()) << c.what;
  }
}

// A December start shows December, January and February of the next year, each calendar at its place, and
// only on the first page.
TEST_F(ReportHeaderTest, TheMonthCalendarsCrossTheYear) {
  const DosDate start = make_date(15, 12, 2025), end = make_date(19, 12, 2025);
  std::vector<PdfWord> words = print({
      [&] { PRINT_REPORT_HEADER(job_, start, end, "Anna Berg", 1, kTitleWeekly, {}); },
      [&] { PRINT_REPORT_HEADER(job_, start, end, "Anna Berg", 2, kTitleWeekly, {}); },
  });
  const struct {
    const char* month;
    const char* year;
    int x;
  } calendars[] = {{"December", "2025", 300}, {"January", "2026", 2020}, {"February", "2026", 3740}};
  // A large calendar writes its month name 250 units right of its own x. December is thus expected
  // at 550 units, which is 18 + 55 = 73 points.
  for (const auto& c : calendars) {
    auto found = find(words, c.month, 1);
    ASSERT_EQ(found.size(), 1u) << c.month;
    EXPECT_NEAR(found[0]->x, points(c.x + 250), 1.0) << c.month;
    EXPECT_EQ(find(words, c.month, 2).size(), 0u) << c.month;
  }
  // The end date is marked in its month.
  EXPECT_NE(testing::page_text(words, 1).find("[19]"), std::string::npos) << testing::page_text(words, 1);
}

// A holiday from 28 March to 3 April is listed as 28-31 under March and 1-3 under April.
TEST_F(ReportHeaderTest, AHolidayAcrossTheMonthsEndInBothCalendars) {
  const std::string text = "Easter break";
  // Four days in March and three in April, so a list with one entry per day would show the text
  // seven times instead of twice.
  NewDayMark mark{1, make_date(28, 3, 2025), make_date(3, 4, 2025), kMarkDayMark, false,
                  std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())};
  ASSERT_EQ(save_day_mark(session_, mark), 7);
  const DosDate start = make_date(10, 3, 2025), end = make_date(14, 3, 2025);
  std::vector<PdfWord> words = print({[&] { PRINT_REPORT_HEADER(job_, start, end, "Anna Berg", 1, kTitleWeekly, {}); }});
  auto march = find(words, "28-31", 1);
  ASSERT_EQ(march.size(), 1u) << testing::page_text(words, 1);
  // The day range stands 86 units left of the calendar: 300 - 86 = 214 units, or 39.4 points.
  EXPECT_NEAR(march[0]->x, points(300 - 86), 1.0);
  auto april = find(words, "1-", 1);
  ASSERT_EQ(april.size(), 1u) << testing::page_text(words, 1);
  // The range in April has a blank before its second number, so "1-" is read back as a word of its
  // own. The tolerance accepts it from 0 to 8 points right of the column's start.
  EXPECT_NEAR(april[0]->x, points(2020 - 86) + 4, 4.0);
  auto easter = find(words, "Easter", 1);
  ASSERT_EQ(easter.size(), 2u);
  // The text of a mark starts 288 units right of its calendar's x in the large layout.
  EXPECT_NEAR(easter[0]->x, points(300 + 288), 1.0);
  EXPECT_NEAR(easter[1]->x, points(2020 + 288), 1.0);
  EXPECT_EQ(find(words, "Easter", 1).size(), 2u) << "not on the other days of the range";
}

}  // namespace
}  // namespace mrv::accessories
