#include "win/accessories/print/reports/planners.h"

#include <gtest/gtest.h>

#include <string>

#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/items/save_item.h"
#include "tests/book_builder.h"
#include "tests/new_appointment.h"
#include "win/accessories/print/report_page_fixture.h"
#include "win/accessories/print/reports/run_report.h"

namespace mrv::accessories {
namespace {

using mrv::testing::make_date;
using testing::PdfWord;

class PlannersTest : public testing::ReportPageTest {
 protected:
  void appointments(const DosDate& date, int count) {
    UserSet own{};
    TOGGLE_BIT(own.bits, 1);
    for (int n = 0; n < count; ++n) {
      mrv::testing::put_new_appointment(session_, 1, date, own, {}, "Visit " + std::string(1, char('A' + n)));
      session_.edit.item.record.start_hour = static_cast<std::uint8_t>(7 + n);
      ASSERT_TRUE(SAVE_ITEM(session_));
    }
  }
  // The PDFs one run of the report makes.
  std::vector<testing::fs::path> report_files(const ReportRun& run) {
    ReportRunHost host;
    host.not_available = [] { ADD_FAILURE() << "not available"; };
    for (const auto& e : testing::fs::directory_iterator(out())) testing::fs::remove(e.path());
    {
      PrintRun print(shell_, job_, shell_.main_window);
      RUN_REPORT(shell_, job_, run, host);
    }
    return testing::pdfs_in(out());
  }
  int visits(const std::vector<PdfWord>& words) {
    int n = 0;
    for (const auto& w : words) n += w.text == "Visit";
    return n;
  }
};

// In the large week column a weekday with 12 appointments shows 10 of them, a Saturday with 12 shows 4 (each
// case in a week of its own).
TEST_F(PlannersTest, TheBoxesHoldTheirLimits) {
  const struct {
    DosDate day;
    int shown;
  } cases[] = {{make_date(12, 3, 2025), 10}, {make_date(22, 3, 2025), 4}};
  for (const auto& c : cases) {
    appointments(c.day, 12);
    std::vector<PdfWord> words = print_job([&] { PRINT_WEEKLY_PLANNER_LARGE(job_, c.day, {}); });
    EXPECT_EQ(visits(words), c.shown) << iso_date_text(c.day);
    EXPECT_EQ(pages_, 1);
  }
}

// A weekly planner asked on a Wednesday prints the week from the Sunday before; one asked on a Sunday goes
// back to the Monday six days earlier and prints from the Sunday before that.
TEST_F(PlannersTest, TheWeekOfAWeeklyPlanner) {
  const struct {
    DosDate asked;
    const char* first_day;
    const char* last_day;
  } cases[] = {{make_date(12, 3, 2025), "03/09/25", "03/15/25"}, {make_date(16, 3, 2025), "03/09/25", "03/15/25"}};
  for (const auto& c : cases) {
    ReportRun run;
    run.kind = kReportPlanners;
    run.planner_format = kPlannerWeeklyLarge;
    run.start = run.end = c.asked;
    ReportRunHost host;
    host.not_available = [] { ADD_FAILURE() << "not available"; };
    std::vector<PdfWord> words;
    for (const auto& e : testing::fs::directory_iterator(out())) testing::fs::remove(e.path());
    {
      PrintRun print(shell_, job_, shell_.main_window);
      RUN_REPORT(shell_, job_, run, host);
    }
    auto files = testing::pdfs_in(out());
    ASSERT_EQ(files.size(), 1u);
    words = testing::pdf_words(files[0].string());
    const std::string text = testing::page_text(words, 1);
    EXPECT_NE(text.find(c.first_day), std::string::npos) << text;
    EXPECT_NE(text.find(c.last_day), std::string::npos) << text;
    EXPECT_EQ(text.find("03/16/25"), std::string::npos) << text;
  }
}

// Rolling 3-Weeks (L'scape): one landscape page of three week columns from the Sunday of the start's week.
TEST_F(PlannersTest, ThreeWeeksOnALandscapePage) {
  appointments(make_date(26, 3, 2025), 1);
  ReportRun run;
  run.kind = kReportMonthly;
  run.monthly_format = kMonthlyRolling3Landscape;
  run.options = kIncludeAppointments;
  run.start = run.end = make_date(12, 3, 2025);
  auto files = report_files(run);
  ASSERT_EQ(files.size(), 1u);
  const std::string info = testing::run_command("pdfinfo " + testing::quoted(files[0].string()));
  const std::size_t at = info.find("Page size:");
  ASSERT_NE(at, std::string::npos);
  const double w = std::stod(info.substr(at + 10)), h = std::stod(info.substr(info.find(" x ", at) + 3));
  EXPECT_GT(w, h) << "landscape";
  const std::string text = testing::page_text(testing::pdf_words(files[0].string()), 1);
  for (const char* day : {"03/09/25", "03/16/25", "03/23/25", "03/29/25"})
    EXPECT_NE(text.find(day), std::string::npos) << day << ": " << text;
  EXPECT_EQ(text.find("03/30/25"), std::string::npos) << text;
  EXPECT_NE(text.find("Visit A"), std::string::npos) << "the third week's appointment";
}

// The daily planner lists the day's tasks and, apart, the tasks from 30 days before to 7 after with their
// distance in days: overdue ones positive, coming ones negative; the day's own are not repeated there.
TEST_F(PlannersTest, TheDailyPlannersTaskSections) {
  const DosDate day = make_date(24, 3, 2025);
  UserSet own{};
  TOGGLE_BIT(own.bits, 1);
  const struct {
    DosDate date;
    const char* text;
  } tasks[] = {{make_date(21, 3, 2025), "Three"}, {make_date(12, 3, 2025), "Twelve"},
               {make_date(29, 3, 2025), "Coming"}, {day, "Today"}};
  for (const auto& t : tasks) {
    ItemKindScope kind(session_.client, kTasks);
    mrv::testing::put_new_appointment(session_, 1, t.date, own, {}, t.text);
    session_.edit.item.record.start_hour = 0;
    session_.edit.item.record.duration = 1;
    ASSERT_TRUE(SAVE_ITEM(session_)) << t.text;
  }
  appointments(day, 1);
  std::vector<PdfWord> words = print_job([&] { PRINT_DAILY_PLANNER_LARGE(job_, day); });
  EXPECT_EQ(pages_, 1);
  const std::string text = testing::page_text(words, 1);
  for (const char* part : {"[ 3]", "[12]", "[ -5]", "[ 0]", "Overdue & Future Tasks", "Visit A", "Monday"})
    EXPECT_NE(text.find(part), std::string::npos) << part << ": " << text;
  EXPECT_EQ(find(words, "Today", 1).size(), 1u) << "the day's own task only in its section";
  EXPECT_LT(text.find("Today"), text.find("Overdue"));
  EXPECT_GT(text.find("Twelve"), text.find("Overdue"));
  auto notice = find(words, "Marovane", 1);
  ASSERT_FALSE(notice.empty()) << "the office's notice line under the legend: " << text;
  EXPECT_GT(notice.back()->y, find(words, ".FYI", 1).back()->y);
}

// An organizer from the 1st to the 8th prints eight sheets, each a document of its own with its back side.
TEST_F(PlannersTest, AnOrganizerOfEightDays) {
  appointments(make_date(3, 3, 2025), 1);
  ReportRun run;
  run.kind = kReportOrganizer;
  run.start = make_date(1, 3, 2025);
  run.end = make_date(8, 3, 2025);
  run.note = "Bring the keys\r\nCall home";
  auto files = report_files(run);
  ASSERT_EQ(files.size(), 8u);
  for (const auto& f : files) EXPECT_EQ(testing::pdf_pages(f.string()), 2) << f;
  bool visit = false, note = false;
  for (const auto& f : files) {
    const std::vector<PdfWord> words = testing::pdf_words(f.string());
    const std::string text = testing::page_text(words, 1);
    EXPECT_NE(text.find("Marovane Group Calendar For the use of this office only."), std::string::npos) << text;
    visit |= text.find("Visit A") != std::string::npos;
    note |= text.find("Bring the keys") != std::string::npos && text.find("Call home") != std::string::npos;
  }
  EXPECT_TRUE(visit);
  EXPECT_TRUE(note);
}

// 1-Week (Landscape) asked on a Thursday: one landscape page of Monday to Friday, each appointment in its day's
// column at its time's row (half hours 120 units from 550 at the first hour), each task in a row below the grid.
TEST_F(PlannersTest, TheOneWeekPageShowsTheWorkingWeekAsTheWeeklyView) {
  appointments(make_date(11, 3, 2025), 2);  // Tuesday 07:00 and 08:00
  {
    UserSet own{};
    TOGGLE_BIT(own.bits, 1);
    ItemKindScope kind(session_.client, kTasks);
    mrv::testing::put_new_appointment(session_, 1, make_date(12, 3, 2025), own, {}, "Order paper");
    session_.edit.item.record.start_hour = 0;
    session_.edit.item.record.duration = 1;
    ASSERT_TRUE(SAVE_ITEM(session_));
  }
  ReportRun run;
  run.kind = kReportPlanners;
  run.planner_format = kPlannerOneWeek;
  run.start = run.end = make_date(13, 3, 2025);
  run.options = kIncludeTasks | kIncludeENotes;
  auto files = report_files(run);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(testing::pdf_pages(files[0].string()), 1);
  const std::vector<PdfWord> words = testing::pdf_words(files[0].string());
  const std::string text = testing::page_text(words, 1);
  for (const char* part : {"Monday", "Friday", "03/10/25", "03/14/25", "Printed:"})
    EXPECT_NE(text.find(part), std::string::npos) << part << ": " << text;
  EXPECT_EQ(text.find("Saturday"), std::string::npos);
  auto visit_b = find(words, "B", 1), task = find(words, "paper", 1);
  ASSERT_EQ(visit_b.size(), 1u) << text;
  ASSERT_EQ(task.size(), 1u) << text;
  EXPECT_GT(visit_b[0]->x, testing::points(1930));
  EXPECT_LT(visit_b[0]->x, testing::points(3310)) << "Tuesday's column";
  EXPECT_GT(visit_b[0]->y, testing::points(550 + 2 * 120)) << "08:00 two half hours below 07:00";
  EXPECT_LT(visit_b[0]->y, testing::points(550 + 4 * 120));
  EXPECT_GT(task[0]->x, testing::points(3310));
  EXPECT_LT(task[0]->x, testing::points(4690)) << "Wednesday's column";
  EXPECT_GT(task[0]->y, testing::points(3650));
  EXPECT_LT(task[0]->y, testing::points(3770)) << "the first row below the grid";
}

// A run that ends early (a kind it does not know) leaves draft mode off for whatever prints next.
TEST_F(PlannersTest, ARunEndedEarlyLeavesDraftModeOff) {
  ReportRun run;
  run.kind = 99;
  run.draft = true;
  run.start = run.end = make_date(12, 3, 2025);
  int refused = 0;
  ReportRunHost host;
  host.not_available = [&] { ++refused; };
  {
    PrintRun print(shell_, job_, shell_.main_window);
    RUN_REPORT(shell_, job_, run, host);
  }
  EXPECT_EQ(refused, 1);
  EXPECT_FALSE(job_.draft_mode);
}

// The 3-Week booklet: four landscape pages, the availability graph on the second.
TEST_F(PlannersTest, TheThreeWeekBooklet) {
  ReportRun run;
  run.kind = kReportPlanners;
  run.planner_format = kPlannerThreeWeek;
  run.start = run.end = make_date(12, 3, 2025);
  auto files = report_files(run);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(testing::pdf_pages(files[0].string()), 4);
  std::vector<PdfWord> words = testing::pdf_words(files[0].string());
  EXPECT_NE(testing::page_text(words, 2).find("6 Week Availability Graph"), std::string::npos);
  EXPECT_NE(testing::page_text(words, 1).find("Monday"), std::string::npos) << "the Monday's planner first";
  EXPECT_NE(testing::page_text(words, 4).find("Thursday"), std::string::npos);
}

}  // namespace
}  // namespace mrv::accessories
