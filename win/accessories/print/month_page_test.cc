#include "win/accessories/print/month_page.h"

#include <gtest/gtest.h>

#include <string>

#include "store/base/bitmap.h"
#include "store/items/save_item.h"
#include "tests/book_builder.h"
#include "tests/new_appointment.h"
#include "win/accessories/print/report_page_fixture.h"

namespace mrv::accessories {
namespace {

using testing::PdfWord;
using testing::points;
using mrv::testing::make_date;
using MonthPageTest = testing::ReportPageTest;

class MonthPage : public MonthPageTest {
 protected:
  void appointment(const DosDate& date, int hour, const std::string& text) {
    UserSet own{};
    TOGGLE_BIT(own.bits, 1);
    mrv::testing::put_new_appointment(session_, 1, date, own, {}, text);
    session_.edit.item.record.start_hour = static_cast<std::uint8_t>(hour);
    ASSERT_TRUE(SAVE_ITEM(session_));
  }
  // The day numbers' places: the number box of a cell prints at (x + 70, y + 130).
  static double cell_y(const PdfWord& w) { return w.y; }
};

// February 2026 starts on a Sunday and fills four rows exactly; six appointments on a day of a full month with
// the wide font show five, a "*", and the sixth in the grid's first unused cell under "continued".
TEST_F(MonthPage, AFullCellGoesOnInTheFirstFreeCell) {
  const DosDate monday = make_date(2, 2, 2026);
  for (int hour = 8; hour < 14; ++hour) appointment(monday, hour, "Meeting " + std::to_string(hour));
  std::vector<PdfWord> words = print_job([&] { PRINT_MONTH_PAGE(job_, monday, kMonthAppointments, {}, {}); });
  EXPECT_EQ(pages_, 1);
  auto last = find(words, "28", 1);
  ASSERT_FALSE(last.empty());
  EXPECT_NEAR(last.back()->x, points(6 * kMonthCellWidth + 70), 1.5) << "28 February on a Saturday";
  auto range = [](int hour) { return std::to_string(hour) + ":0-" + std::to_string(hour + 1) + ":0"; };
  for (int hour = 8; hour < 13; ++hour) EXPECT_EQ(find(words, range(hour), 1).size(), 1u) << hour;
  auto star = find(words, "*", 1);
  ASSERT_EQ(star.size(), 1u);
  EXPECT_NEAR(star[0]->x, points(kMonthCellWidth + 5), 1.5);
  auto continued = find(words, "continued", 1);
  ASSERT_EQ(continued.size(), 1u);
  EXPECT_NEAR(continued[0]->x, points(250), 1.5) << "the first cell of the fifth row";
  auto sixth = find(words, range(13), 1);
  ASSERT_EQ(sixth.size(), 1u);
  EXPECT_GT(sixth[0]->y, points(kMonthGridTop + 4 * 1080)) << "below the fourth row";
  EXPECT_LT(sixth[0]->x, points(kMonthCellWidth));
}

// A filter keeps the matching items of a full month and looks at the text the viewer may see.
TEST_F(MonthPage, TheFilterMatchesTheShownTextInCapitals) {
  const DosDate day = make_date(10, 3, 2025);
  appointment(day, 9, "Budget talk");
  appointment(day, 11, "Lunch");
  std::vector<PdfWord> words = print_job([&] { PRINT_MONTH_PAGE(job_, day, kMonthAppointments, "budget", {}); });
  EXPECT_EQ(find(words, "Budget", 1).size(), 1u);
  EXPECT_TRUE(find(words, "Lunch", 1).empty());
  EXPECT_EQ(after(words, "text:", 1), "budget") << "the header shows the filter as typed";
  EXPECT_EQ(find(words, "Anna", 1).size() + find(words, "ANNA", 1).size(), 1u) << "the user's printed name";
}

// The group busy page: a run over the whole day is "All Day".
TEST_F(MonthPage, GroupBusyListsEachPersonsRuns) {
  const DosDate day = make_date(12, 3, 2025);
  appointment(day, 9, "Review");
  UserSet own{};
  TOGGLE_BIT(own.bits, 1);
  mrv::testing::put_new_appointment(session_, 1, make_date(13, 3, 2025), own, {}, "Offsite");
  session_.edit.item.record.start_hour = 0;
  session_.edit.item.record.duration = 96;
  ASSERT_TRUE(SAVE_ITEM(session_));
  MonthPageOptions options;
  options.people = own;
  std::vector<PdfWord> words = print_job([&] { PRINT_MONTH_PAGE(job_, day, kGroupBusy, {}, options); });
  EXPECT_EQ(find(words, "All", 1).size(), 1u) << testing::page_text(words, 1);
  EXPECT_EQ(find(words, "9:0-10:0", 1).size(), 1u) << testing::page_text(words, 1);
  EXPECT_EQ(after(words, "Selected", 1), "People");
}

}  // namespace
}  // namespace mrv::accessories
