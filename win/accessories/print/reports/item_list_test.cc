/*
 * Runs the reports through RUN_REPORT into a PDF and examines the words found there, with their
 * pages and positions. The fixture saves items for user 1, performs one report and hands back its
 * words, leaving the page count in pages_. The tests cover days and weekends, overdue tasks, the
 * filter, page breaks, guests, the group report and phone slips. One test compares the data
 * directory before and after the reports instead of reading the page.
 */
#include "win/accessories/print/reports/item_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "store/base/bitmap.h"
#include "store/items/save_item.h"
#include "store/phone/phone_message.h"
#include "tests/book_builder.h"
#include "tests/new_appointment.h"
#include "win/accessories/print/report_page_fixture.h"
#include "win/accessories/print/reports/report_settings.h"
#include "win/accessories/print/reports/run_report.h"

namespace mrv::accessories {
namespace {

using mrv::testing::make_date;
using testing::PdfWord;
using testing::points;

// save() and run() share the fixture's session, so a test must save its items before it runs the
// report.
class ItemListTest : public testing::ReportPageTest {
 protected:
  // The new item is built in session_.edit.item, so its hour and duration are changed there before
  // SAVE_ITEM stores it. The kind must be set before the item is built. A failed ASSERT leaves
  // this helper but not the test, which then goes on without the item.
  void save(int kind, const DosDate& date, int hour, const std::string& text) {
    UserSet own{};
    TOGGLE_BIT(own.bits, 1);
    ItemKindScope scope(session_.client, kind);
    mrv::testing::put_new_appointment(session_, 1, date, own, {}, text);
    ItemRecord& r = session_.edit.item.record;
    r.start_hour = static_cast<std::uint8_t>(kind == kTasks ? 0 : hour);
    if (kind == kTasks) r.duration = 1;
    ASSERT_TRUE(SAVE_ITEM(session_)) << text;
  }
  // Gives an empty list and zero pages unless the run left exactly one PDF, so a missing or second
  // file shows up as missing words in the test.
  std::vector<PdfWord> run(int kind, const DosDate& start, const DosDate& end, std::uint16_t options,
                           const std::string& filter = {}, const UserSet& people = {}) {
    ReportRun r;
    r.people = people;
    r.kind = kind;
    r.start = start;
    r.end = end;
    r.options = options;
    r.filter = filter;
    ReportRunHost host;
    host.not_available = [this] { ++not_available_; };
    // RUN_REPORT opens its own job inside the run, as the options dialog has it.
    for (const auto& e : testing::fs::directory_iterator(out())) testing::fs::remove(e.path());
    {
      // The block ends the print run before the PDF is looked for and read.
      PrintRun print(shell_, job_, shell_.main_window);
      RUN_REPORT(shell_, job_, r, host);
    }
    auto files = testing::pdfs_in(out());
    pages_ = 0;
    if (files.size() != 1) return {};
    pages_ = testing::pdf_pages(files[0].string());
    return testing::pdf_words(files[0].string());
  }
  static int count(const std::vector<PdfWord>& words, const std::string& text) {
    int n = 0;
    for (const auto& w : words) n += w.text == text;
    return n;
  }
  int not_available_ = 0;
};

// Monday 10 to Friday 14 March 2025 asked from the Sunday to the Saturday without the weekend boxes: five day
// sections, each item with its times, its text and its originator.
TEST_F(ItemListTest, ASummaryOfAWorkingWeek) {
  save(kAppointments, make_date(11, 3, 2025), 9, "Budget talk");
  save(kAppointments, make_date(13, 3, 2025), 14, "Dentist");
  // 9 March is a Sunday and 15 March a Saturday, so both ends of the range fall to the weekend
  // rule and five headings remain.
  std::vector<PdfWord> words =
      run(kReportSummary, make_date(9, 3, 2025), make_date(15, 3, 2025), kIncludeAppointments);
  for (const char* day : {"MON.", "TUE.", "WED.", "THU.", "FRI."}) EXPECT_EQ(count(words, day), 1) << day;
  EXPECT_EQ(count(words, "SAT."), 0);
  EXPECT_EQ(count(words, "SUN."), 0);
  const std::string text = testing::page_text(words, 1);
  EXPECT_NE(text.find("9:0-10:0 Budget talk BERG, ANNA"), std::string::npos) << text;
  EXPECT_NE(text.find("14:0-15:0 Dentist BERG, ANNA"), std::string::npos) << text;
  auto budget = find(words, "Budget", 1);
  ASSERT_EQ(budget.size(), 1u);
  // In a summary the text follows the times without a fixed x position, so only its place left of
  // the name column is tested.
  EXPECT_LT(budget[0]->x, points(4230));
  // Her name stands in the page header at x 50 and in each item line at x 4230, hence the first
  // and the last find.
  EXPECT_NEAR(find(words, "BERG,", 1).back()->x, points(4230), 1.5) << "the header names her first";
  EXPECT_NEAR(find(words, "BERG,", 1).front()->x, points(50), 1.5);
  // The column titles are repeated under each day's band, empty days included: five days, five
  // times.
  EXPECT_EQ(count(words, "Originator"), 5);
}

// A task due 20 days before the start is overdue and listed first; one due 40 days before is not.
TEST_F(ItemListTest, OverdueTasksFromThirtyDaysBefore) {
  const DosDate start = make_date(24, 3, 2025);
  // The walk begins on 22 February, 30 days before the start. Both tasks fall on weekdays, a
  // Tuesday and a Wednesday, so the second is missing for its age and not because the weekend
  // boxes are off.
  save(kTasks, make_date(4, 3, 2025), 0, "Report twenty");
  save(kTasks, make_date(12, 2, 2025), 0, "Report forty");
  std::vector<PdfWord> words = run(kReportSummary, start, start, kIncludeTasks);
  const std::string text = testing::page_text(words, 1);
  EXPECT_NE(text.find("OverDue Tasks"), std::string::npos) << text;
  EXPECT_NE(text.find("twenty"), std::string::npos) << text;
  EXPECT_EQ(text.find("forty"), std::string::npos) << text;
  // The overdue heading must stand above the band of the start day, a Monday.
  EXPECT_LT(text.find("OverDue"), text.find("MON."));
}

// The filter matches in capitals, whichever case was typed.
TEST_F(ItemListTest, TheFilterInEitherCase) {
  const DosDate day = make_date(11, 3, 2025);
  save(kAppointments, day, 9, "Budget talk");
  save(kAppointments, day, 12, "Lunch");
  // The filter is put in capitals by the list and each text is too before the search, so all three
  // spellings must give the same result.
  for (const char* filter : {"budget", "BUDGET", "bUdGeT"}) {
    std::vector<PdfWord> words = run(kReportSummary, day, day, kIncludeAppointments, filter);
    EXPECT_EQ(count(words, "Budget"), 1) << filter;
    EXPECT_EQ(count(words, "Lunch"), 0) << filter;
  }
}

// Line 55 goes to the next page after "-more-" on the old one; the next page has its own header.
TEST_F(ItemListTest, AFullPageEndsWithMore) {
  // Five days of ten items make 50 item lines; with the page header and five day headings they
  // cannot fit into 54 lines.
  for (int day = 10; day <= 14; ++day)
    for (int hour = 8; hour < 18; ++hour) save(kAppointments, make_date(day, 3, 2025), hour, "Slot");
  std::vector<PdfWord> words = run(kReportSummary, make_date(10, 3, 2025), make_date(14, 3, 2025), kIncludeAppointments);
  EXPECT_GE(pages_, 2);
  EXPECT_EQ(find(words, "-more-", 1).size(), 1u);
  EXPECT_NE(testing::page_text(words, 2).find("Page: 2"), std::string::npos) << testing::page_text(words, 2);
  int slots = 0;
  for (const auto& w : words) slots += w.text == "Slot";
  // Exactly 50 shows that no item is lost or printed twice where the page breaks.
  EXPECT_EQ(slots, 50);
}

// A detailed run lists the people an item invites, six to a line.
TEST_F(ItemListTest, ADetailedRunListsTheGuests) {
  UserSet guests{};
  TOGGLE_BIT(guests.bits, 1);
  // Users 2 to 8 are seven guests besides Anna, one more than a line holds.
  for (int n = 2; n <= 8; ++n) {
    inst.add("G" + std::to_string(n), n);
    TOGGLE_BIT(guests.bits, n);
  }
  // Loaded after the users are added, so that the session knows their numbers when the item is
  // saved and printed.
  LOAD_SYSTEM_HEADER(session_);
  mrv::testing::put_new_appointment(session_, 1, make_date(11, 3, 2025), guests, {}, "Kick-off");
  ASSERT_TRUE(SAVE_ITEM(session_));
  std::vector<PdfWord> words =
      run(kReportDetailed, make_date(11, 3, 2025), make_date(11, 3, 2025), kIncludeAppointments);
  const std::string text = testing::page_text(words, 1);
  EXPECT_NE(text.find("People:"), std::string::npos) << text;
  auto g2 = find(words, "G2", 1), g8 = find(words, "G8", 1);
  ASSERT_EQ(g2.size(), 1u) << text;
  ASSERT_EQ(g8.size(), 1u) << text;
  // The list begins with G2, without Anna. G2 to G7 fill the first line, and G8 starts the second
  // at the same x, one line of 120 units or 12 points lower.
  EXPECT_NEAR(g2[0]->x, points(972), 1.5);
  EXPECT_NEAR(g8[0]->x, points(972), 1.5) << "the seventh name starts the next line";
  EXPECT_NEAR(g8[0]->y, g2[0]->y + 12, 1.0);
}

// The group report: under each day's band a line per person with his busy bar, then the items in time order;
// a booking of a resource names who holds it.
TEST_F(ItemListTest, TheGroupReportShowsEachPersonsBusyLineAndWhoHoldsAResource) {
  // The room is added as a resource and given no access rights: the group report prints resources
  // without asking for them.
  inst.add("ROOM", 3, true);
  LOAD_SYSTEM_HEADER(session_);
  UserSet guests{};
  TOGGLE_BIT(guests.bits, 1);
  TOGGLE_BIT(guests.bits, 3);
  const DosDate day = make_date(11, 3, 2025);
  mrv::testing::put_new_appointment(session_, 1, day, guests, {}, "Workshop");
  session_.edit.item.record.start_hour = 9;
  ASSERT_TRUE(SAVE_ITEM(session_));
  UserSet people{};
  TOGGLE_BIT(people.bits, 1);
  TOGGLE_BIT(people.bits, 3);
  std::vector<PdfWord> words = run(kReportGroup, day, day, kIncludeAppointments, {}, people);
  const std::string text = testing::page_text(words, 1);
  auto room = find(words, "ROOM", 1);
  // The room's name appears at least twice, once beside its busy bar and once in the "Who" column
  // of its booking.
  ASSERT_GE(room.size(), 2u) << text;
  EXPECT_NEAR(room[0]->x, points(360), 1.5) << "the busy line's name";
  EXPECT_LT(room[0]->y, find(words, "Description", 1)[0]->y) << "above the column headings";
  EXPECT_NE(text.find("Resource in use by:"), std::string::npos) << text;
  // The item is found once in each guest's list, and the report prints both because it goes by
  // person.
  EXPECT_EQ(count(words, "Workshop"), 2) << "Anna's appointment and the room's booking";
}

// Every report only reads: after a run of each kind and format the data directory is byte for byte as before.
TEST_F(ItemListTest, NoReportWritesADataFile) {
  UserSet guests{};
  TOGGLE_BIT(guests.bits, 1);
  inst.add("CARL DAHL", 2);
  TOGGLE_BIT(guests.bits, 2);
  LOAD_SYSTEM_HEADER(session_);
  mrv::testing::put_new_appointment(session_, 1, make_date(11, 3, 2025), guests, {}, "Kick-off");
  ASSERT_TRUE(SAVE_ITEM(session_));
  save(kTasks, make_date(10, 3, 2025), 0, "Order paper");
  // Maps each file's path to its whole content, so a change of a single byte is noticed, even one
  // that leaves the size as it was.
  auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : testing::fs::recursive_directory_iterator(inst.data)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  };
  // Taken after the items are saved, since saving them writes to the same directory.
  const auto before = snapshot();
  const std::uint16_t all = kIncludeAppointments | kIncludeTasks | kIncludeENotes | kIncludeSaturday | kIncludeSunday;
  std::vector<ReportRun> runs;
  for (int kind : {kReportOrganizer, kReportSummary, kReportDetailed, kReportMonthly, kReportMonthlyFyi,
                   kReportCompletedTasks, kReportGroup}) {
    ReportRun r;
    r.kind = kind;
    runs.push_back(r);
  }
  // Each planner format gets a run of its own, as the formats share one report kind.
  for (int format = kPlannerThreeWeek; format <= kPlannerOneWeek; ++format) {
    ReportRun r;
    r.kind = kReportPlanners;
    r.planner_format = format;
    runs.push_back(r);
  }
  for (ReportRun& r : runs) {
    r.start = make_date(10, 3, 2025);
    r.end = make_date(14, 3, 2025);
    // The organizer is run for a single day, the others from Monday to Friday.
    if (r.kind == kReportOrganizer) r.end = r.start;
    r.month = make_date(1, 3, 2025);
    r.options = all;
    r.people = guests;
    ReportRunHost host;
    // A report that turned out not to be available would write nothing and pass unnoticed, so this
    // counts as a failure.
    host.not_available = [&] { ADD_FAILURE() << "kind " << r.kind << " not available"; };
    // Declared inside the loop, so each print run is closed before the next begins, and the last
    // before the second snapshot.
    PrintRun print(shell_, job_, shell_.main_window);
    RUN_REPORT(shell_, job_, r, host);
  }
  const auto after = snapshot();
  for (const auto& [name, bytes] : after) {
    auto it = before.find(name);
    EXPECT_TRUE(it != before.end() && it->second == bytes) << name << " was written";
  }
  // The loop above finds changed and new files; the equal count also finds deleted ones.
  EXPECT_EQ(before.size(), after.size());
}

// A detailed run prints a phone message as its slip.
TEST_F(ItemListTest, ADetailedRunPrintsAPhoneMessagesSlip) {
  PhoneMessage m{};
  put_field_text(m.caller, "Jan Holm");
  put_field_text(m.lines[0], "Call about the invoice");
  m.received_date = make_date(11, 3, 2025);
  m.flags = kPhoneWillCallBack;
  UserSet own{};
  TOGGLE_BIT(own.bits, 1);
  {
    ItemKindScope kind(session_.client, kENotes);
    // The message's raw bytes become the item's text. They are passed with their size, because the
    // record contains zero bytes that would otherwise end the string.
    mrv::testing::put_new_appointment(session_, 1, make_date(11, 3, 2025), own, {},
                                      std::string(reinterpret_cast<const char*>(&m), sizeof m));
    // This flag makes the list keep the bytes as stored and, in a detailed run, print them as a
    // slip instead of text lines.
    session_.edit.item.record.flags2 = kItem2EntryForm;
    session_.edit.item.record.start_hour = 0;
    ASSERT_TRUE(SAVE_ITEM(session_));
  }
  std::vector<PdfWord> words =
      run(kReportDetailed, make_date(11, 3, 2025), make_date(11, 3, 2025), kIncludeENotes);
  const std::string text = testing::page_text(words, 1);
  EXPECT_NE(text.find("Name: Jan Holm"), std::string::npos) << text;
  EXPECT_NE(text.find("Call about the invoice"), std::string::npos) << text;
  // These words come from the kPhoneWillCallBack flag, not from the message's text, so they show
  // that the record was read field by field.
  EXPECT_NE(text.find("Call Back"), std::string::npos) << text;
}

}  // namespace
}  // namespace mrv::accessories
