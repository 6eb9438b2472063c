/*
 * Prints the vertical group report for one person and checks where the words land on the page.
 * Four appointments are saved through the fixture's session, the report is run for a date in the
 * middle of their week, and the words read back are compared with the expected columns and rows.
 */
#include "win/accessories/print/reports/vertical_group.h"

#include <gtest/gtest.h>

#include <string>

#include "store/base/bitmap.h"
#include "store/items/save_item.h"
#include "tests/book_builder.h"
#include "tests/new_appointment.h"
#include "win/accessories/print/report_page_fixture.h"
#include "win/accessories/print/reports/report_settings.h"

namespace mrv::accessories {
namespace {

using mrv::testing::make_date;
using testing::PdfWord;
using testing::points;

class VerticalGroupTest : public testing::ReportPageTest {
 protected:
  void appointment(const DosDate& date, int hour, const std::string& text) {
    UserSet own{};
    // Bit 1 in an empty set: user 1 is the owner and the only member.
    TOGGLE_BIT(own.bits, 1);
    mrv::testing::put_new_appointment(session_, 1, date, own, {}, text);
    // Set after the new item is built and before it is saved, so the saved record has the hour.
    session_.edit.item.record.start_hour = static_cast<std::uint8_t>(hour);
    ASSERT_TRUE(SAVE_ITEM(session_));
  }
};

// Five columns and Sunday: the week from the Monday before a Thursday, each item in its day's column, the
// person's name once, and the last column headed "Sunday" in full.
TEST_F(VerticalGroupTest, PeopleByTheDaysOfTheWeek) {
  appointment(make_date(10, 3, 2025), 9, "Budget");
  appointment(make_date(10, 3, 2025), 11, "Lunch");
  appointment(make_date(12, 3, 2025), 9, "Review");
  appointment(make_date(16, 3, 2025), 9, "Brunch");
  UserSet people{};
  TOGGLE_BIT(people.bits, 1);
  std::vector<PdfWord> words = print_job(
      [&] { PRINT_VERTICAL_GROUP_REPORT(job_, make_date(13, 3, 2025), kIncludeSunday, people); }, 2);
  EXPECT_EQ(pages_, 1);
  const std::string text = testing::page_text(words, 1);
  EXPECT_NE(text.find("Mon 03/10/25"), std::string::npos) << text;
  EXPECT_NE(text.find("Fri 03/14/25"), std::string::npos) << text;
  EXPECT_NE(text.find("Sunday 03/16/25"), std::string::npos) << text;
  EXPECT_EQ(text.find("Sat"), std::string::npos) << text;
  // Five weekdays and Sunday, so Sunday's items are in column 5, at 1200 + 5 * 6200 / 6 = 6366
  // units.
  const int n = 6;
  const struct {
    const char* word;
    int column;
  } items[] = {{"Budget", 0}, {"Lunch", 0}, {"Review", 2}, {"Brunch", 5}};
  for (const auto& i : items) {
    auto found = find(words, i.word, 1);
    ASSERT_EQ(found.size(), 1u) << i.word << ": " << text;
    EXPECT_NEAR(found[0]->x, points(1200 + i.column * 6200 / n), 1.5)  // a tenth of a point a unit, as upright
        << i.word;
  }
  // y grows down the page, so the 11 o'clock item has to come below the 9 o'clock one.
  EXPECT_GT(find(words, "Lunch", 1)[0]->y, find(words, "Budget", 1)[0]->y);
  EXPECT_NEAR(find(words, "Review", 1)[0]->y, find(words, "Budget", 1)[0]->y, 0.5) << "each column from the first row";
}

}  // namespace
}  // namespace mrv::accessories
