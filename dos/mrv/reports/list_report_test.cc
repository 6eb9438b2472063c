/*
 * These tests run the list, calendar, organizer and planner reports against a simulated machine
 * and check the bytes that reach the printer. Most go through report(), which picks a printer
 * model, opens a print job, runs one layout inside it, closes it and returns the output, to be
 * compared with a golden file or searched for text and printer escape sequences. The report
 * actions and the messages are driven by keystrokes instead: keys are typed ahead, or pushed from
 * a second thread once the screen shows the prompt they answer. The entries a test saves stay for
 * all its runs, so one test can print the same day on several models.
 */
#include "dos/mrv/reports/list_report.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/tmux_session.h"

#include "dos/mrv/print/golden_bytes.h"
#include "dos/mrv/print/print_fixture.h"
#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/reports/calendar_pages.h"
#include "dos/mrv/reports/pocket_pages.h"
#include "dos/mrv/reports/report_actions.h"
#include "dos/mrv/reports/week_pages.h"
#include "dos/ui/input/client_keys.h"
#include "store/books/book_writer.h"
#include "store/marks/day_marks.h"
#include "store/users/groups.h"

namespace mrv::dos::reports {
namespace {

using print::PrintJob;
using print::testing::expect_golden;
using print::testing::kLaser;
using print::testing::kPlain;
using print::testing::kDuplex;

// The tests append "/" and a file name to this, so REPORT_GOLDEN has to be a folder path without a
// closing slash.
const std::string kGolden = REPORT_GOLDEN;

// Adds to the print fixture a way to capture one report as a string and the shared entries the
// tests print. Options and output are set anew for each captured report, while the saved entries,
// the item kind and the current user carry over within a test.
class ReportTest : public print::testing::PrintTest {
 protected:
  // The bytes one report sends on the model, from the open to the close.
  template <typename Report>
  std::string report(std::uint16_t model, Report&& run) {
    // The model is set before the job opens, so that the opening already runs with the options of
    // the printer under test.
    set_options(model);
    fresh();
    {
      // The inner block ends the job object's life before printed() reads the output. A failed
      // open is recorded but does not stop the run, since a fatal assertion cannot be used in a
      // function that returns a string.
      PrintJob job(*client);
      EXPECT_TRUE(job.open());
      job.wait_line();
      run();
      job.close();
    }
    return printed();
  }
  // Prints one day, kToday, through PRINT_TEMPLATE_REPORT. The kind is not an argument of that
  // call but is read from the client, so it is set here first, and it stays set afterwards. The
  // text is a filter, or the template's name when the options hold kThroughTemplate.
  std::string day_report(std::uint16_t model, int kind, int options = 0, const std::string& text = {}, int owner = 0) {
    return report(model, [&] {
      inst.session.client.item_kind = kind;
      PRINT_TEMPLATE_REPORT(*client, kToday, kToday, owner, options, false, text);
    });
  }
  // The entries are chosen to differ in owner and guests: one of Anna's own, a starred one of
  // Carl's with Anna as guest, one of Eva's with two people and a room, and a task. Eva's text is
  // 65 characters long, so a summary has to cut it. Changing any of them changes the golden pages.
  void busy_day() {
    save(anna, kAppointments, "Weekly planning", kToday, 9);
    save(carl, kAppointments, "*Private talk", kToday, 10, {anna});
    save(eva, kAppointments, "Budget review with the whole department of sales and the managers", kToday, 14,
         {anna, carl, room});
    save(anna, kTasks, "Send the minutes", kToday);
  }
  void holiday(const DosDate& first, const DosDate& last, const std::string& text) {
    // The mark is given a view of the text's bytes, not a string of its own, so the text has to
    // live until save_day_mark returns; the reference parameter sees to that. The assertion leaves
    // only this helper when it fails, and the test that called it runs on.
    NewDayMark mark{anna, first, last, kMarkDayMark, false,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())};
    ASSERT_GT(save_day_mark(inst.session, mark), 0);
  }
  static std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // The search goes on one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// The three reports print the same saved day, so the golden files differ only by printer model and
// item kind.
TEST_F(ReportTest, ADaysSummaryMatchesItsGoldenPages) {
  busy_day();
  expect_golden(day_report(kLaser, kAppointments), kGolden + "/summary_day_laserjet.prn");
  expect_golden(day_report(kPlain, kAppointments), kGolden + "/summary_day_plain.prn");
  expect_golden(day_report(kLaser, kTasks), kGolden + "/summary_day_tasks_laserjet.prn");
}

// Types the keys from another thread once the screen shows the text (at most 20 seconds).
class TypeWhenShown {
 public:
  // With no keys no thread is started, which lets a table of cases use the helper for cases that
  // have nothing to answer. The thread is started in the body, after the strings it reads have
  // been set.
  TypeWhenShown(ReportTest& test, vpc::Machine& machine, std::string text, std::string keys)
      : machine_(machine), text_(std::move(text)), keys_(std::move(keys)) {
    if (keys_.empty()) return;
    thread_ = std::thread([this] {
      // The wait gives up after 60 seconds, and then no key is typed at all.
      if (!mrv::testing::eventually([&] { return shows(); }, std::chrono::seconds(60))) return;
      for (char c : keys_) vpc::push_key(machine_, static_cast<std::uint8_t>(c));
    });
    (void)test;
  }
  ~TypeWhenShown() {
    // Joining here keeps the thread from outliving the strings and the machine it uses. It also
    // means the end of the scope can block until the text shows or the wait runs out, so the
    // object belongs in a block just around the call that needs the answer.
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Joins the screen's rows without a separator and searches the whole, so the text is found at
  // any position, even where it runs over from the end of one row to the start of the next.
  bool shows() {
    const vpc::ScreenSnapshot s = vpc::take_snapshot(machine_);
    std::string all;
    for (int r = 0; r < s.rows; ++r)
      for (int c = 0; c < s.columns; ++c) all += static_cast<char>(s.at(r, c).ch);
    return all.find(text_) != std::string::npos;
  }
  vpc::Machine& machine_;
  std::string text_, keys_;
  std::thread thread_;
};

// The other layouts of the report menus, byte for byte, on the busy day with the clock at 09:00, a task done
// on the day that was due three days before, and an information copy sent to Anna.
TEST_F(ReportTest, TheMenusLayoutsMatchTheirGoldenPages) {
  busy_day();
  save(carl, kAppointments, "For your information", kToday, 15, {anna}, 4, {anna});
  {
    // The task is due on March 7 and marked done with March 10 as its second date. The two dates
    // differ on purpose, so that the check on the completed list below can tell which of them was
    // printed.
    ItemRecord done = save(anna, kTasks, "File the invoices", DosDate{7, 3, 2025});
    // The header is rewritten while the client's kind is tasks; the block confines that setting to
    // the rewrite.
    ItemKindScope kind(inst.session.client, kTasks);
    done.flags |= kItemDone;
    done.second_date = kToday;
    ASSERT_TRUE(REWRITE_ITEM_HEADER(inst.session, anna, done));
  }
  vpc::atomic_word(machine().bda().tick_count).store(vpc::ticks_of_time({9, 0, 0, 0}));
  // The layouts are stored as functions because they may run only later, inside the job that
  // report() opens. Two of them are run again by index after the loop, 0 for the completed tasks
  // and 4 for the information copies, so a case inserted before those shifts the checks.
  const struct {
    const char* golden;
    std::uint16_t model;
    std::function<void()> layout;
    const char* message = "";  // a message it waits on, answered with a blank
  } cases[] = {
      {"completed_tasks_laserjet.prn", kLaser,
       [&] {
         inst.session.client.item_kind = kTasks;
         PRINT_TEMPLATE_REPORT(*client, DosDate{1, 3, 2025}, kToday, 0, kDetailed, true, {});
       }},
      {"organizer_landscape_laserjet.prn", kLaser, [&] { PRINT_ORGANIZER_PAGE(*client, kToday, kOrganizerLandscape); }},
      {"organizer_portrait_deskjet.prn", print::testing::kDeskJet,
       [&] { PRINT_ORGANIZER_PAGE(*client, kToday, kOrganizerPortrait); }, "Waiting to Print Side Two."},
      {"planner_laserjet.prn", kLaser, [&] { PRINT_PLANNER(*client, kToday); }},
      {"month_fyi_laserjet.prn", kLaser, [&] { PRINT_MONTHLY_CALENDAR(*client, kToday, kMonthFyi, {}); }},
      {"three_week_laserjet.prn", kLaser, [&] { PRINT_THREE_WEEK_CALENDAR(*client, kToday); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    std::string printed_bytes;
    {
      // The thread has to be waiting before the layout starts, because the layout blocks on its
      // message until a key arrives. Cases without a message pass no keys and start no thread.
      TypeWhenShown answer(*this, machine(), c.message, *c.message ? " " : "");
      printed_bytes = report(c.model, c.layout);
    }
    expect_golden(printed_bytes, kGolden + "/" + c.golden);
  }
  const std::string completed = report(kLaser, cases[0].layout);
  EXPECT_NE(completed.find(" Done  03/10/25"), std::string::npos) << "the day it was done, not its day";
  const std::string fyi = report(kLaser, cases[4].layout);
  EXPECT_NE(fyi.find(" 3:00PM- 4:00PM"), std::string::npos) << "the copy sent for information";
  EXPECT_EQ(fyi.find(" 9:00AM"), std::string::npos) << "and nothing else";
}

// The 38th character of Eva's text falls inside "department", while "and the managers" begins at
// the 50th. Finding those words therefore shows that the detailed report goes on where the summary
// stops.
TEST_F(ReportTest, ADetailedReportListsTheRestOfTheTextAndThePeople) {
  busy_day();
  const std::string out = day_report(kLaser, kAppointments, kDetailed);
  expect_golden(out, kGolden + "/detailed_day_laserjet.prn");
  EXPECT_NE(out.find("People: "), std::string::npos);
  EXPECT_NE(out.find("Carl Dahl"), std::string::npos);
  EXPECT_NE(out.find("Resource: "), std::string::npos);
  EXPECT_NE(out.find("and the managers"), std::string::npos) << "the text beyond the summary's 38 characters";
}

TEST_F(ReportTest, TheHeaderOfOneDayShowsItsDateAndOfARangeTheWeek) {
  busy_day();
  const std::string day = day_report(kPlain, kAppointments);
  EXPECT_NE(day.find("Date:    March 10, 2025"), std::string::npos);
  // A range of seven days, March 10 to 16, gives the week line, where start and end on the same
  // day gave the long date.
  const std::string week = report(kPlain, [&] {
    PRINT_TEMPLATE_REPORT(*client, kToday, DosDate{16, 3, 2025}, 0, 0, false, {});
  });
  EXPECT_NE(week.find("Week: 03/10/25-03/16/25"), std::string::npos);
}

// Below the calendar strip of a weekly appointments report: each month's day marks in its column, a mark over
// the month's end in both months; the tasks' report and the group list have none.
TEST_F(ReportTest, TheStripListsTheDayMarksOfItsMonthsForAppointments) {
  busy_day();
  // Easter is saved first but starts later than the 17th, so the list has to be ordered by date.
  // It also crosses the month's end: March shows it as 28-31 and April as 1-3.
  holiday(DosDate{28, 3, 2025}, DosDate{3, 4, 2025}, "Easter");
  holiday(DosDate{17, 3, 2025}, DosDate{17, 3, 2025}, "Saint Patrick's day of the Irish office");
  const std::string out = day_report(kPlain, kAppointments);
  std::istringstream lines(out);
  std::vector<std::string> listed;
  // Three listings make only two lines, since the months stand side by side: the first line holds
  // March's 17th and April's Easter, the second March's 28-31.
  for (std::string line; std::getline(lines, line);)
    if (line.find("Easter") != std::string::npos || line.find("Saint") != std::string::npos) listed.push_back(line);
  ASSERT_EQ(listed.size(), 2u) << out;
  // Searching backwards from position 0 is a test of how the line begins. The long name is cut to
  // 18 characters, columns 9 to 26, which keeps it clear of April's days at column 29.
  EXPECT_EQ(listed[0].rfind("   17    Saint Patrick's da   1- 3 Easter", 0), 0u) << "columns 3, 29 (55): days, text";
  EXPECT_EQ(listed[1].rfind("   28-31 Easter", 0), 0u) << listed[1];
  EXPECT_EQ(day_report(kPlain, kTasks).find("Easter"), std::string::npos);
  const std::string laser = day_report(kLaser, kAppointments);
  const std::size_t day_at = laser.find("\x1b&a186H");
  ASSERT_NE(day_at, std::string::npos) << "the first month's days at 186, its texts at 610";
  EXPECT_LT(day_at, laser.find("\x1b&a610HSaint"));
}

// The organizer's small month lists its day marks below the weeks down to its bottom, and says when the list
// ran past 27 lines (the page then takes its long-list layout).
TEST_F(ReportTest, TheSmallMonthListsItsDayMarksAndTellsALongList) {
  holiday(DosDate{17, 3, 2025}, DosDate{17, 3, 2025}, "Saint Patrick");
  // Starts as true so that the check for false can only pass if the call itself returned false.
  bool long_list = true;
  std::string out = report(kLaser, [&] { long_list = PRINT_MINI_MONTH(*client, kToday, kToday, true, 500, 952, 5188); });
  EXPECT_FALSE(long_list);
  EXPECT_NE(out.find("\x1b&a414h1672V17\x1b&a671h1672VSaint Patrick"), std::string::npos)
      << "one line below the last of its six weeks";
  out = report(kLaser, [&] { long_list = PRINT_MINI_MONTH(*client, kToday, kToday, false, 500, 952, 5188); });
  EXPECT_EQ(out.find("Saint Patrick"), std::string::npos);
  // One mark for each of February's 28 days, just over the limit of 27 lines. With the bottom at
  // 5188 the whole list is printed and reported as long; with the bottom at 2000 it stops before
  // the 28th and is not.
  for (int day = 1; day <= 28; ++day) holiday(DosDate{static_cast<std::uint8_t>(day), 2, 2025}, DosDate{static_cast<std::uint8_t>(day), 2, 2025}, "Day " + std::to_string(day));
  const DosDate february{10, 2, 2025};
  out = report(kLaser, [&] { long_list = PRINT_MINI_MONTH(*client, kToday, february, true, 500, 952, 5188); });
  EXPECT_TRUE(long_list);
  EXPECT_NE(out.find("Day 28"), std::string::npos);
  out = report(kLaser, [&] { long_list = PRINT_MINI_MONTH(*client, kToday, february, true, 500, 952, 2000); });
  EXPECT_FALSE(long_list) << "a list cut at its bottom is not long";
  EXPECT_EQ(out.find("Day 28"), std::string::npos);
}

TEST_F(ReportTest, AFilterLooksOnlyIntoTheTextTheViewerMaySee) {
  busy_day();
  // The filter is typed in lower case yet finds "Budget", and the page header shows it in
  // capitals, so case plays no part in the match.
  const std::string out = day_report(kPlain, kAppointments, 0, "budget");
  EXPECT_NE(out.find("Budget review"), std::string::npos);
  EXPECT_EQ(out.find("Weekly planning"), std::string::npos);
  EXPECT_NE(out.find("Filter text: BUDGET"), std::string::npos);
  // Carl's private text in his own book: Anna, not his guest there, can neither see it nor find it.
  save(carl, kAppointments, "*Salary of Eva", kToday, 16);
  // With owner 0 the report covers the current user, so this turns it to Carl's entries while Anna
  // remains the one looking. It is set back before the check so that the rest runs as Anna again.
  inst.session.client.current_user = carl;
  const std::string probe = day_report(kPlain, kAppointments, 0, "salary");
  inst.session.client.current_user = anna;
  // The header prints the filter as "SALARY", so the mixed-case search cannot hit that echo and
  // would only find the entry's own text.
  EXPECT_EQ(probe.find("Salary"), std::string::npos);
}

TEST_F(ReportTest, AGroupReportMergesItsMembersByStartTime) {
  // Carl's entry is saved first but at hour 9, Eva's at hour 8, so a list in the order of saving
  // would put Carl on top and fail the check.
  save(carl, kAppointments, "Carl at half past nine", kToday, 9);
  save(eva, kAppointments, "Eva at nine", kToday, 8);
  UserSet members = set_of({carl, eva});
  const int group = ADD_GROUP(inst.session, 0, "$TEAM", kGroupDefined | kGroupSystemWide, &members);
  ASSERT_NE(group, 0);
  const std::string out = day_report(kPlain, kAppointments, 0, {}, group);
  // Anna was granted no view of their books: the texts are denied, the members' names show the order.
  const auto eva_at = out.find("Eva Fisk"), carl_at = out.find("Carl Dahl");
  ASSERT_NE(eva_at, std::string::npos) << out;
  ASSERT_NE(carl_at, std::string::npos);
  EXPECT_LT(eva_at, carl_at) << "the earlier start first, whatever the member numbers";
  EXPECT_EQ(out.find("Eva at nine"), std::string::npos);
  // One denial for each of the two entries: they still take their lines in the list, only their
  // texts are withheld.
  EXPECT_EQ(count(out, ui::kAccessDeniedText), 2u);
  EXPECT_NE(out.find("Marovane Group Appt. List"), std::string::npos);
  EXPECT_NE(out.find("$TEAM"), std::string::npos);
}

TEST_F(ReportTest, ATemplateReportPrintsTheColumnsOfTheEntriesThatHoldTheFirstKey) {
  save(anna, kAppointments, "Kick-off PROJ: ALPHA ROOM: 12", kToday, 9);
  save(anna, kAppointments, "Lunch", kToday, 12);
  // Each line of the template describes one column, with its title and the label to look for, and
  // a lone empty string ends the list. The first label decides which entries are printed: "PROJ:"
  // is in the first entry but not in "Lunch".
  std::ofstream(inst.data + "/DEFAULT.RPG", std::ios::binary)
      << "\"Project\" \"PROJ:\" \"\" \"12\"\r\n\"Room\" \"ROOM:\" \"\" \"8\"\r\n\"\"\r\n";
  std::ofstream(inst.data + "/NOTHING.RPG", std::ios::binary) << "\"Budget\" \"BUDGET:\" \"\" \"12\"\r\n\"\"\r\n";
  const std::string out = report(kLaser, [&] {
    // Typed inside the job and not before it, because opening the printer takes keys typed ahead.
    type_text("S\r\r");  // the template option, then an empty name: DEFAULT
    RUN_RANGE_REPORT(*client, kToday, kToday, 3, 0);
  });
  expect_golden(out, kGolden + "/template_day_laserjet.prn");
  EXPECT_NE(out.find(" ALPHA"), std::string::npos);
  EXPECT_EQ(out.find("Lunch"), std::string::npos);
  const std::string none = report(kLaser, [&] {
    inst.session.client.item_kind = kAppointments;
    PRINT_TEMPLATE_REPORT(*client, kToday, kToday, 0, kThroughTemplate, false, "NOTHING");
  });
  // The literal is split because E is a hex digit: written in one piece, the escape would swallow
  // it.
  EXPECT_EQ(none, "\x1b" "E") << "no page at all: the reset (and the user's strings) alone";
}

TEST_F(ReportTest, AMissingTemplateIsReportedAndNothingPrinted) {
  // This one does not go through report(): no job is opened, so the blank typed ahead is left for
  // the message, and the output can be compared with an empty string.
  fresh();
  type({' '});  // the message waits for its key, however long
  inst.session.client.item_kind = kAppointments;
  PRINT_TEMPLATE_REPORT(*client, kToday, kToday, 0, kThroughTemplate, false, "NONE");
  EXPECT_FALSE(ui::IS_CLIENT_KEY_WAITING(*client)) << "the message took the key";
  EXPECT_EQ(printed(), "");
}

TEST_F(ReportTest, AMonthWithNineAppointmentsOnADayContinuesInTheFirstFreeCell) {
  // Hours 8 to 16 make nine appointments, which fill the cells as 4 + 4 + 1.
  for (int hour = 8; hour < 17; ++hour) save(anna, kAppointments, "Meeting " + std::to_string(hour), kToday, hour);
  const std::string out = report(kLaser, [&] { PRINT_MONTHLY_CALENDAR(*client, kToday, kMonthAppointments, {}); });
  expect_golden(out, kGolden + "/month_nine_laserjet.prn");
  EXPECT_EQ(count(out, "continued"), 2u) << "four in the day's cell, four and one in two free cells";
  EXPECT_EQ(count(out, "\x1b*c90h5vg0P"), 9u) << "every appointment's corner mark";
}

TEST_F(ReportTest, AnOverflowThatFindsNoFreeCellIsDropped) {
  // May 2025 starts on a Thursday: its 31st is the fifth row's last cell, the sixth row's seven cells are free.
  const DosDate last{31, 5, 2025};
  // Three entries an hour from 8 to 19. The day's own cell and the seven after it hold 8 x 4 = 32
  // of the 36, and each of those seven carries the word "continued".
  for (int n = 0; n < 36; ++n) save(anna, kAppointments, "Late " + std::to_string(n), last, 8 + n / 3);
  const std::string out = report(kLaser, [&] { PRINT_MONTHLY_CALENDAR(*client, last, kMonthAppointments, {}); });
  EXPECT_EQ(count(out, "continued"), 7u);
  EXPECT_EQ(count(out, "\x1b*c90h5vg0P"), 32u) << "four in each of eight cells, the other four dropped";
}

// One run of a report action: the printer and guest rights it starts with, the keys it is given,
// and whether a page should come out.
struct ActionCase {
  const char* what;
  std::uint16_t model;
  bool guest;
  std::uint16_t rights;
  void (*action)(ui::Client&);
  const char* keys;       // typed ahead: a key to go on, the dates
  const char* at_filter;  // typed once "Filter Text:" shows (the open printer takes keys typed ahead); "": none
  bool prints;
};

TEST_F(ReportTest, TheActionsCheckTheModelAndTheGuestsRightsBeforePrinting) {
  busy_day();
  // The two guest summaries differ only in bit 0x0002: rights of 0x0010 are turned away and 0x0012
  // prints. The detailed report is turned away even with 0x0012.
  const ActionCase cases[] = {
      {"monthly on a plain printer: key line 30", kPlain, false, 0, PRINT_MONTHLY_REPORT, " ", "", false},
      {"monthly on a LaserJet", kLaser, false, 0, PRINT_MONTHLY_REPORT, "", "A\r", true},
      {"summary, guest without rights", kLaser, true, 0x0010, PRINT_SUMMARY_REPORT, " ", "", false},
      {"summary, guest with 0x10", kLaser, true, 0x0012, PRINT_SUMMARY_REPORT, "\r\r", "\r", true},
      {"detailed, guest with 0x10", kLaser, true, 0x0012, PRINT_DETAILED_REPORT, " ", "", false},
      {"summary, Esc at the start date", kLaser, false, 0, PRINT_SUMMARY_REPORT, "\x1b", "", false},
      {"summary, Esc at the filter", kLaser, false, 0, PRINT_SUMMARY_REPORT, "\r\r", "\x1b", false},
      {"monthly, Esc at the filter", kLaser, false, 0, PRINT_MONTHLY_REPORT, "", "\x1b", false},
  };
  // Noted once before the loop, so that a case that leaves a key level behind also fails every
  // check after it.
  const int depth = client->stacks.key_depth;
  for (const ActionCase& c : cases) {
    set_options(c.model);
    inst.session.client.guest_access = c.guest;
    inst.session.client.guest_rights = c.rights;
    client->input.wait_count = 0;
    fresh();
    type_text(c.keys);
    {
      TypeWhenShown filter(*this, machine(), "Filter Text:", c.at_filter);
      c.action(*client);
    }
    const std::string out = printed();
    // A page is recognised by its title, not by the output being non-empty, since a job cancelled
    // at the filter prompt may already have sent its reset.
    const bool printed_page = out.find("Marovane ") != std::string::npos;
    EXPECT_EQ(printed_page, c.prints) << c.what;
    EXPECT_FALSE(client->printer.job_open) << c.what;
    EXPECT_EQ(client->stacks.key_depth, depth) << c.what;
    // However an action ends, it has to leave the kind at appointments, because the next case
    // starts from whatever it finds there.
    EXPECT_EQ(inst.session.client.item_kind, kAppointments) << c.what;
    // A key left unread by one case would answer the first prompt of the next.
    ui::FLUSH_CLIENT_KEYS(*client);
  }
}

TEST_F(ReportTest, AnOrganizerFromMondayToTheNextMondayPrintsEightSheets) {
  busy_day();
  set_options(kLaser);
  fresh();
  // Enter keeps the proposed start, March 10, and the end is typed as March 17. That is seven days
  // on, the furthest allowed, and with both ends counted it makes eight sheets.
  type_text("\r03/17/25\r");
  {
    TypeWhenShown refeed(*this, machine(), "Re-Feed", " ");
    PRINT_ORGANIZER_REPORT(*client, kOrganizerLandscape);
  }
  EXPECT_EQ(count(printed(), "Appointments for: "), 8u);
  EXPECT_EQ(count(printed(), "Tasks for: "), 8u);
  EXPECT_FALSE(client->printer.job_open);
}

// To the Tuesday after is eight days on: the message, the dates asked again (Esc there ends), nothing printed.
TEST_F(ReportTest, AnOrganizerOfMoreThanSevenDaysOnIsRefusedAndTheDatesAskedAgain) {
  busy_day();
  set_options(kLaser);
  fresh();
  type_text("\r03/18/25\r");
  auto screen_has = [&](const std::string& text) {
    const vpc::ScreenSnapshot s = vpc::take_snapshot(machine());
    std::string all;
    for (int r = 0; r < s.rows; ++r)
      for (int c = 0; c < s.columns; ++c) all += static_cast<char>(s.at(r, c).ch);
    return all.find(text) != std::string::npos;
  };
  bool refused = false;
  // TypeWhenShown answers a single text, and this run needs two answers in order, so it has a
  // thread of its own. Both keys are pushed even when a wait runs out, so that the action is not
  // left waiting for them.
  std::thread answers([&] {
    using namespace std::chrono_literals;
    refused = mrv::testing::eventually([&] { return screen_has("Seven Copies of this report."); }, 60s);
    vpc::push_key(machine(), ' ');
    // Waits for the message to go as well as for the prompt to show. The prompt alone could still
    // be standing on the screen from the first round, and Esc would then come too early.
    mrv::testing::eventually([&] { return !screen_has("Seven Copies") && screen_has("Enter Start Date:"); }, 60s);
    // Esc as a full key word, with scan code 01 in the high byte and character 1B in the low one.
    vpc::push_key(machine(), 0x011B);
  });
  PRINT_ORGANIZER_REPORT(*client, kOrganizerLandscape);
  // The join comes before the flag is read: it makes the plain bool written by the other thread
  // visible here without an atomic.
  answers.join();
  EXPECT_TRUE(refused);
  EXPECT_EQ(printed().find("Appointments for: "), std::string::npos);
  EXPECT_FALSE(client->printer.job_open);
}

TEST_F(ReportTest, TheOrganizersBackSideIsTheThreeWeekCalendarInLandscapeAndTheRollingWeeksOtherwise) {
  busy_day();
  const std::string landscape = report(kLaser, [&] { PRINT_ORGANIZER_PAGE(*client, kToday, kOrganizerLandscape); });
  EXPECT_NE(landscape.find("\x1b&l2h2a0O"), std::string::npos) << "manual feed for the back";
  EXPECT_EQ(landscape.find("Rolling 4 Weeks"), std::string::npos);
  EXPECT_NE(landscape.find("9:00a-10:00a"), std::string::npos) << "short times on the pocket pages";
  // The short time form is a setting on the client's printer, so it would carry over into later
  // reports if the page left it on.
  EXPECT_FALSE(client->printer.short_am_pm) << "and off again";
  const std::string portrait = report(kDuplex, [&] { PRINT_ORGANIZER_PAGE(*client, kToday, kOrganizerPortrait); });
  EXPECT_NE(portrait.find("\x1b&a2G\x1b&l0O"), std::string::npos) << "the duplex back side";
  EXPECT_NE(portrait.find("Rolling 4 Weeks"), std::string::npos);
}

TEST_F(ReportTest, ThePlannerPrintsTwoSheetsOnBothSides) {
  busy_day();
  const std::string out = report(kLaser, [&] { PRINT_PLANNER(*client, kToday); });
  // One manual-feed command for the back of each sheet, so two of them mean two sheets printed on
  // both sides.
  EXPECT_EQ(count(out, "\x1b&l2h2a0O"), 2u);
  EXPECT_EQ(count(out, "6 Week Availability Graph"), 1u);
  for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
    EXPECT_EQ(count(out, day), 1u) << day;
}

TEST_F(ReportTest, TheRefeedNoticeShowsUnlessThePrinterPrintsTheBackItself) {
  const std::pair<std::uint16_t, bool> models[] = {{kLaser, true}, {kDuplex, false}, {print::testing::kDeskJet, false}};
  for (const auto& [model, notice] : models) {
    set_options(model);
    type({' '});
    SHOW_REFEED_NOTICE(*client);
    // The notice can be told by the key: where it shows, it takes the blank typed ahead, and where
    // it does not, the blank is still waiting.
    EXPECT_EQ(!ui::IS_CLIENT_KEY_WAITING(*client), notice) << model;
    // On the models without a notice the blank is left over. Unflushed, it would still be waiting
    // beside the next one and make a notice that did show look missing.
    ui::FLUSH_CLIENT_KEYS(*client);
  }
}

TEST_F(ReportTest, MonthlyWithThreePrintsTheThreeWeekCalendarAlone) {
  busy_day();
  set_options(kLaser);
  fresh();
  {
    // The "3" is typed at the filter prompt but chooses the layout. The single form feed checked
    // below shows that one page came out and no monthly calendar beside it.
    TypeWhenShown filter(*this, machine(), "Filter Text:", "3\r");
    PRINT_MONTHLY_REPORT(*client);
  }
  const std::string out = printed();
  EXPECT_NE(out.find("\x1b&l1O\x1b&l1E"), std::string::npos);
  EXPECT_EQ(out.find("Monthly Appt's"), std::string::npos);
  EXPECT_EQ(count(out, "\f"), 1u);
}

}  // namespace
}  // namespace mrv::dos::reports
