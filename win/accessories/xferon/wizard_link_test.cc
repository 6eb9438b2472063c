// The organiser link against the simulated organiser on a pseudo-terminal: a synchronisation both ways, a
// second run, the line's character rule, alarm and end times, the checksum, and the refusals (a line that
// stops midway, no STX, NAK on the trailer).
#include "win/accessories/xferon/wizard_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/books/text_heap.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/items/add_item.h"
#include "tests/book_fixture.h"
#include "tests/installation.h"
#include "win/accessories/xferon/wizard_simulator.h"
#include "win/accessories/xferon/xferon_run.h"

namespace mrv::xferon {
namespace {

using mrv::testing::make_date;
using testing::WizardSimulator;

// Drives whole synchronisations between a temporary calendar book and a simulated organiser, then
// checks what each side holds. The fixture names the simulator's device as COM1, so a run goes
// through the same port setting and line code as a real one. A test fills the book with add and
// the organiser with set_areas, calls synchronise, then reads the book back through texts and the
// organiser through schedule and memos. Both sides keep their state between calls, so a second
// synchronise in one test starts from what the first left behind.
class WizardTest : public ::testing::Test {
 protected:
  WizardTest() : desk_(options()) {
    MAKE_DIRECTORY_PATH(inst.data + "\\T");
    anna = inst.add("Anna Berg");
    carl = inst.add("Carl Dahl");
    session.client.current_user = session.client.logon_user = anna;
    // An ini name without a path is looked up in the Windows directory, which options() points at
    // the temporary installation. The entry therefore has to be written after desk_ exists, as it
    // is here in the constructor body.
    win::WritePrivateProfileString("Ports", "COM1", organiser.device().c_str(), "Marovane.ini");
  }
  win::SystemOptions options() {
    win::SystemOptions o;
    o.services.windows_directory = inst.temp.path();
    return o;
  }
  void add(int kind, const DosDate& date, int hour, int minute, int quarters, const std::string& text,
           std::uint8_t alarm = kNoAlarm, const UserSet* guests = nullptr) {
    // The kind travels in the session and not in NewItem, so it is set before the add and put back
    // to appointments afterwards for whatever runs next.
    session.client.item_kind = kind;
    NewItem item;
    item.owner = anna;
    item.date = item.first_date = item.second_date = date;
    item.start_hour = static_cast<std::uint8_t>(hour);
    item.start_minute = static_cast<std::uint8_t>(minute);
    // Counted in quarter hours: 4 from 09:00 goes out as an end of 1000, and 2 as 0930.
    item.duration = quarters;
    item.alarm = alarm;
    item.guests = guests;
    item.flags = guests ? kItemHasGuests : 0;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    item.description = bytes;
    ASSERT_EQ(ADD_ITEM_TO_BOOK(session, item).status, AddStatus::kAdded) << text;
    session.client.item_kind = kAppointments;
  }
  XferonResult synchronise(char action = 'S') {
    XferonOption e{};
    e.letter = 'W';
    e.action = static_cast<std::uint8_t>(action);
    e.level = 'F';
    e.people = 'Y';
    e.include = kIncludeAppointments | kIncludeTasks | kIncludeENotes;
    e.port = 1;
    e.alarm = 'Y';
    e.line_length = 40;
    e.memory = 'M';
    e.data_format = 'O';
    XferonRun run;
    run.user = anna;
    // Items meant for the organiser must be dated 10 to 16 March 2025, both ends taken from here;
    // the start also becomes the date of a memo that carries none.
    run.from = make_date(10, 3, 2025);
    run.to = make_date(16, 3, 2025);
    run.entry = e;
    XferonHooks hooks;
    // Adds the requested milliseconds up instead of sleeping, which keeps the tests quick and lets
    // them check the sum. The total runs on over several calls in one test.
    hooks.pause = [this](int ms) { paused += ms; };
    return RUN_XFERON_TRANSFER(session, run, hooks);
  }
  std::vector<std::string> texts(int kind) {
    DayList list;
    DayRead read;
    read.filter.accept_all = true;
    // Reads all of March, wider than the run's range, so that an item imported under a wrong date
    // in that month would still be counted.
    LOAD_ITEMS_IN_RANGE(session, list, kind, anna, make_date(1, 3, 2025), make_date(31, 3, 2025), read);
    std::vector<std::string> out;
    for (int i = 0; i < list.size(); ++i) {
      std::vector<std::uint8_t> t(list[i].description_length.get());
      READ_ITEM_TEXT(session, anna, list[i].description_offset.get(), t, kind);
      out.emplace_back(t.begin(), t.end());
    }
    return out;
  }

  mrv::testing::Installation inst;
  // The order of the members matters: session refers into inst, and desk_ is built from options(),
  // which reads inst.temp, so inst has to be declared ahead of both.
  Session& session = inst.session;
  WizardSimulator organiser;
  win::HeadlessDesktop desk_;
  int anna = 0, carl = 0, paused = 0;
};

// Each record stands for one case: an alarm that cannot be taken over, a plain import, a 0xC5 copy
// to be replaced, a 0xF6 record, and memos with and without a date prefix.
TEST_F(WizardTest, ASynchronisationBringsTheOrganisersRecordsInAndPutsTheCalendarsOut) {
  add(kAppointments, make_date(10, 3, 2025), 9, 0, 4, "Budget", 11);  // a ten-minute alarm
  add(kTasks, make_date(11, 3, 2025), 0, '1', 1, "Call the bank");
  organiser.set_areas(
      {WizardSimulator::schedule_record(0x40, "20250312140014300000", "Dentist"),  // alarm at midnight: a lead too long
       WizardSimulator::schedule_record(0x40, "20250312140014301350", "Dentist at two"),
       WizardSimulator::schedule_record(0x00, "20250313080009000800", "\xC5" "Old copy of the calendar's"),
       WizardSimulator::schedule_record(0x00, "20250314080009000800", "\xF6" "Kept out")},
      {WizardSimulator::memo_record(0x00, "N:03/12/25: Buy milk"), WizardSimulator::memo_record(0x00, "A plain memo")});
  const XferonResult run = synchronise();
  EXPECT_EQ(run.messages, std::vector<std::string>{});
  // The one skipped record is Dentist: its alarm at 00:00 for a 14:00 start is a lead of 840
  // minutes. Dentist at two, with 13:50, has a lead of ten.
  EXPECT_EQ(run.skipped, 1);
  EXPECT_EQ(paused, 1000 + 1000 + 500 + 100 * 6);

  const auto appointments = texts(kAppointments);
  EXPECT_NE(std::find(appointments.begin(), appointments.end(), "Dentist at two"), appointments.end());
  EXPECT_EQ(std::count(appointments.begin(), appointments.end(), "Old copy of the calendar's"), 0);
  const auto notes = texts(kENotes);
  EXPECT_NE(std::find(notes.begin(), notes.end(), "Buy milk"), notes.end());

  const auto schedule = organiser.schedule();
  // Budget, then the organiser's own: Dentist unmarked (the calendar has not got it), Dentist at two marked now;
  // the old copy replaced by the calendar's items, the kept-out record never sent.
  ASSERT_EQ(schedule.size(), 3u);
  // The 22 characters are flag 40, date 20250310, start 0900, end 1000 and alarm 0850, the alarm
  // value 11 giving a lead of ten minutes.
  EXPECT_EQ(schedule[0].substr(0, 22), "4020250310090010000850");
  // The literal is split after \xC5 because B is a hex digit and would otherwise be read as part
  // of the escape.
  EXPECT_NE(schedule[0].find("\xC5" "Budget \t[MRVID:20250310\xF0"), std::string::npos);
  // A record that was not imported must go back byte for byte and without the marker, since the
  // organiser holds its sole copy.
  EXPECT_EQ(schedule[1], WizardSimulator::schedule_record(0x40, "20250312140014300000", "Dentist"));
  EXPECT_EQ(schedule[2], WizardSimulator::schedule_record(0x40, "20250312140014301350", "\xC5" "Dentist at two"));
  const auto memos = organiser.memos();
  ASSERT_EQ(memos.size(), 3u);
  EXPECT_EQ(memos[0].substr(0, 19), "00\xC5T:03/11/25: Call");
  EXPECT_EQ(memos[1], WizardSimulator::memo_record(0, "N:03/12/25: Buy milk"));
  // The undated memo returns with a prefix made from the range's first day, 03/10/25, while the
  // dated one above keeps its own.
  EXPECT_EQ(memos[2], WizardSimulator::memo_record(0, "N:03/10/25: A plain memo"));
  // The simulator may notice the end of the exchange after synchronise has returned, so this polls
  // for at most 500 times 10 ms, five seconds, before the count is checked.
  for (int i = 0; i < 500 && organiser.ended == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(organiser.ended, 1);

  // Everything the organiser holds now came from the calendar or is already in its book.
  const std::size_t before = texts(kAppointments).size() + texts(kENotes).size() + texts(kTasks).size();
  const XferonResult again = synchronise();
  EXPECT_EQ(again.messages, std::vector<std::string>{});
  // The organiser's two memos went back without the 0xC5 marker, so a count of zero here cannot
  // rest on the marker alone.
  EXPECT_EQ(again.imported, 0);
  EXPECT_EQ(texts(kAppointments).size() + texts(kENotes).size() + texts(kTasks).size(), before);
  // The kept-out record is the book's now (the import takes no notice mark from outside), so it goes as the
  // calendar's; the organiser's Dentist stays its own, as it came.
  const auto second = organiser.schedule();
  ASSERT_EQ(second.size(), 4u);
  EXPECT_NE(second[2].find("\xC5" "Kept out \t[MRVID:20250314"), std::string::npos);
  // Dentist of 12 March follows Kept out of 14 March because the calendar's items are sent ahead
  // of the organiser's own; the area as a whole is not in date order.
  EXPECT_EQ(second[3], WizardSimulator::schedule_record(0x40, "20250312140014300000", "Dentist"));
}

TEST_F(WizardTest, ALineThatStopsMidwayLeavesTheOrganisersAreaAsItWas) {
  const std::vector<std::string> own{WizardSimulator::schedule_record(0, "20250312140014301400", "First"),
                                     WizardSimulator::schedule_record(0, "20250312150015301500", "Second")};
  organiser.set_areas(own, {});
  organiser.stop_after = 1;
  const XferonResult run = synchronise();
  EXPECT_EQ(run.messages, std::vector<std::string>{"Error downloading Data."});
  organiser.stop_after = -1;
  // Both records must still be there. Writing the area from a partial snapshot would have erased
  // those that had not arrived.
  EXPECT_EQ(organiser.schedule(), own);
}

TEST_F(WizardTest, NoStxIsAnEmptyAreaAndANakOnTheTrailerIsReported) {
  add(kAppointments, make_date(10, 3, 2025), 9, 0, 4, "Budget");
  organiser.no_stx = true;
  EXPECT_EQ(synchronise().messages, std::vector<std::string>{});
  // An area without STX counts as empty rather than failed, so the sending still takes place and
  // Budget arrives.
  ASSERT_EQ(organiser.schedule().size(), 1u);
  organiser.no_stx = false;
  organiser.nak = true;
  // Two equal messages, one for each area: a refused schedule does not keep the memos from being
  // tried.
  EXPECT_EQ(synchronise('E').messages,
            (std::vector<std::string>{"Error downloading Data.", "Error downloading Data."}));
}

TEST_F(WizardTest, TheLineCarriesNoControlByteInATextAndTheTimesItCanHold) {
  // The alarm value 0 gives a lead of five minutes, whereas 1 in the next item means at the start.
  add(kAppointments, make_date(10, 3, 2025), 9, 0, 2, "Form\x0C" "feed and \x1A" "end", 0);
  add(kAppointments, make_date(11, 3, 2025), 9, 0, 2, "At the start", 1);
  add(kAppointments, make_date(12, 3, 2025), 9, 0, 2, "No alarm");
  add(kAppointments, make_date(13, 3, 2025), 23, 0, 4, "Late");
  organiser.set_areas({}, {});
  EXPECT_EQ(synchronise('E').messages, std::vector<std::string>{});
  const auto schedule = organiser.schedule();
  ASSERT_EQ(schedule.size(), 4u);
  EXPECT_EQ(schedule[0].substr(0, 22), "4020250310090009300855");  // five minutes before
  // SUB passes the line's character rule but ends an area, so inside a text it has to become a
  // blank like the form feed. That is why two blanks stand before "end".
  EXPECT_NE(schedule[0].find("Form feed and  end"), std::string::npos);
  EXPECT_EQ(schedule[1].substr(0, 22), "4020250311090009300900");   // at the start
  // The alarm time equals that of the record before, 0900; the flag, 00 against 40, alone tells no
  // alarm from one at the start.
  EXPECT_EQ(schedule[2].substr(0, 22), "0020250312090009300900");   // none: the start
  // 23:00 plus four quarters is 24:00, which a record with a single date cannot hold, so the end
  // is cut to 2359.
  EXPECT_EQ(schedule[3].substr(0, 22), "0020250313230023592300");   // past midnight: 23:59
}

TEST_F(WizardTest, APortWithoutADeviceEndsTheExchangeBeforeAnything) {
  // Overwrites the device the fixture entered. The run must then give a single message and send
  // the organiser nothing.
  win::WritePrivateProfileString("Ports", "COM1", "", "Marovane.ini");
  EXPECT_EQ(synchronise().messages, std::vector<std::string>{"Error downloading Data."});
  EXPECT_EQ(organiser.heard(), "");
}

TEST(WizardLine, TheCharacterRuleAndTheTagsForm) {
  const struct {
    std::uint8_t in, out;
  } cases[] = {{'A', 'A'}, {4, 4}, {9, 9}, {10, 10}, {13, 13}, {26, 26}, {12, ' '}, {0, ' '}, {31, ' '}, {0xC5, 0xC5}};
  for (const auto& c : cases) EXPECT_EQ(wizard_line_byte(c.in), c.out) << int(c.in);

  WizardLink link;
  SEND_WIZARD_HEX_BYTE(link, 0x5B);
  // The checksum counts the characters sent, not the value: 53 for '5' plus 66 for 'B' is 119,
  // while 0x5B itself is 91. It is kept even on this link, which was never opened.
  EXPECT_EQ(link.checksum, '5' + 'B');

  std::vector<std::uint8_t> text;
  const std::string tagged = "Budget" + wizard_tag(make_date(10, 3, 2025), 7, "ANNA BERG", "NORTH");
  text.assign(tagged.begin(), tagged.end());
  ItemRecord r{};
  OriginatorBlock block{};
  ASSERT_TRUE(PARSE_WIZARD_TAG(text, r, block));
  // The cut also takes the blank and the tab that wizard_tag puts ahead of the bracket, so the
  // text comes back exactly as it was.
  EXPECT_EQ(std::string(text.begin(), text.end()), "Budget");
  EXPECT_EQ(r.second_date, make_date(10, 3, 2025));
  EXPECT_EQ(block.day_sequence, 7);
  EXPECT_EQ(field_text(block.owner_name), "ANNA BERG");
  EXPECT_EQ(field_text(block.gateway_name), "NORTH");
  // Three malformed tags: a date of seven digits, a name of 20 characters, and a tag without its
  // last separator and bracket. Each must be refused with the text left at full length.
  for (const std::string bad : {std::string("x [MRVID:2025031\xF0" "7\xF0" "A\xF0" "B\xF0]"),
                                std::string("x [MRVID:20250310\xF0" "7\xF0") + std::string(20, 'n') + "\xF0" "B\xF0]",
                                std::string("x [MRVID:20250310\xF0" "7\xF0" "A\xF0" "B")}) {
    std::vector<std::uint8_t> t(bad.begin(), bad.end());
    EXPECT_FALSE(PARSE_WIZARD_TAG(t, r, block)) << bad;
    EXPECT_EQ(t.size(), bad.size());
  }
}

}  // namespace
}  // namespace mrv::xferon
