/*
 * Checks the list through what ends up on the screen: entries are saved for the fixture's users, a
 * list of one kind is shown, and texts, single cells and attributes are compared by row and
 * column. Tests of received entries log on as the recipient before showing the list. The scrolling
 * test drives the highlight with keys, and the last test hands records built in memory straight to
 * the mark functions.
 */
#include "dos/mrv/dayview/item_list.h"

#include <gtest/gtest.h>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/ui/screen/main_screen.h"
#include "store/answers/rsvp_answers.h"
#include "store/books/book_writer.h"
#include "store/books/item_lookup.h"
#include "store/dates/dates.h"

namespace mrv::dos::ui {
namespace {

using ItemListTest = testing::DayViewTest;
using mrv::testing::make_date;

// The key constants of item_list.cc sit in an unnamed namespace and cannot be reached from here,
// so these values must be kept equal to them.
constexpr std::uint16_t kUp = 0x48, kDown = 0x50, kPgUp = 0x49, kPgDn = 0x51;

TEST_F(ItemListTest, TheDayFormShowsTimesOnBothClocks) {
  save(anna, kAppointments, "Budget review", kToday, 13);
  // Selects the form with start and end times; the look-ahead test leaves the flag alone and gets
  // date and start.
  inst.session.intl.intl_flags |= kIntlLookAheadOff;
  show_list(kAppointments);
  EXPECT_EQ(row_text(13), "   STARTS \xB3 ENDS   \xB3 DESCRIPTION OF THE DAY'S APPOINTMENTS \xB3 ORIGINATOR     \xB3R");
  // Column 10 of the divider is a cross between two line cells, right under the heading's first
  // bar.
  EXPECT_EQ(cells(14, 9, 3), "\xC4\xC5\xC4");
  // The literal is split because B and A are hexadecimal digits: "\xB3Budget" in one piece would
  // take the B into the escape.
  EXPECT_EQ(row_text(15), "   1:00 PM\xB3 2:00 PM\xB3" "Budget review                          \xB3" "Anna Berg       \xB3Y");
  client->run.hours24 = true;
  // Times are turned into text when a row is written, so the clock change shows only after the
  // list is drawn again.
  show_list(kAppointments);
  EXPECT_EQ(cells(15, 2, 7), "13:00  ");
  EXPECT_EQ(cells(15, 11, 8), "14:00   ");
}

TEST_F(ItemListTest, TheLookAheadFormShowsDateAndStart) {
  save(anna, kAppointments, "Budget review", make_date(12, 3, 2025), 9);
  show_list(kAppointments);
  // This form's heading starts at column 2, which puts its bars at 10 and 19 like those of the
  // rows.
  EXPECT_EQ(row_text(13).find(" DATE   \xB3 START  \xB3 DESCRIPTION OF APPOINTMENT"), 2u);
  EXPECT_EQ(cells(15, 2, 17), "03/12/25\xB3 9:00 AM");
}

// Each answer state of an invitation Carl received, with its mark and status line.
TEST_F(ItemListTest, AnInvitationShowsItsAnswer) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  log_on(carl);
  struct Case {
    const char* what;
    std::uint16_t set_flags;
    char mark;
    const char* status;
  };
  for (const Case& c : {Case{"unanswered", 0, '?', " Status:  - Press <Y/N> to RSVP"},
                        Case{"accepted", kItemAccepted, 'Y', " Status:  OK"},
                        Case{"declined", kItemDeclined, 'N', " Status: Press <F8> for People/RSVP"}}) {
    FoundItem copy = FIND_ITEM_IN_BOOK(inst.session, carl, owners);
    ASSERT_TRUE(copy.found);
    // Both answer bits are cleared first, since the loop keeps rewriting the same copy and the
    // previous case's answer would remain.
    copy.record.flags = static_cast<std::uint16_t>((copy.record.flags & ~(kItemAccepted | kItemDeclined)) | c.set_flags);
    ASSERT_TRUE(REWRITE_ITEM_HEADER(inst.session, carl, copy.record));
    show_list(kAppointments);
    EXPECT_EQ(char_at(77, 15), static_cast<std::uint8_t>(c.mark)) << c.what;
    // The copy lies in Carl's book, yet the row names Anna as originator.
    EXPECT_EQ(cells(15, 60, 16), "Anna Berg       ") << c.what;
    SHOW_ITEM_STATUS(*client, 0);
    // The two blanks after the colon come from the " Status: " prefix and the leading blank of the
    // text.
    EXPECT_EQ(row_text(11).substr(2), c.status) << c.what;
  }
  // Checks the last case, the declined one: an answered mark does not blink.
  EXPECT_EQ(attribute_at(77, 15) & 0x80, 0);
}

TEST_F(ItemListTest, AnUnansweredMarkBlinksUnlessBlinkingIsOff) {
  save(anna, kAppointments, "Planning", kToday, 10, {carl});
  log_on(carl);
  show_list(kAppointments);
  EXPECT_EQ(attribute_at(77, 15) & 0x80, 0x80);
  // The setting is read when the mark is worked out, so the list has to be shown again.
  client->display.blinking_highlights = false;
  show_list(kAppointments);
  EXPECT_EQ(attribute_at(77, 15) & 0x80, 0);
}

// Each task in its own user's book, so that each list holds it alone.
TEST_F(ItemListTest, TasksShowTheirDistanceToTheDueDay) {
  struct Case {
    int days, user;
    const char* due;  // columns 11 to 18
    bool warning;
  };
  inst.session.day_list.task_range = true;
  // The cases cover both sides of the warning limit and both number positions: two digits start at
  // column 16, three at column 15.
  for (const Case& c : {Case{0, anna, " Due  0 ", true}, Case{-3, carl, " Due +3 ", true},
                        Case{12, eva, " Due -12", false}, Case{120, anna, " Due-120", false}}) {
    DosDate due = kToday;
    if (c.days > 0) ADD_DAYS(due, c.days);
    if (c.days < 0) SUBTRACT_DAYS(due, -c.days);
    save(c.user, kTasks, "Report", due);
    log_on(c.user);
    // The list follows the selected date. Anna serves two cases, but for the second the date lies
    // 120 days on and the range reaches back one month, so her first task is out of view.
    inst.session.client.selected_date = due;
    show_list(kTasks);
    EXPECT_EQ(cells(15, 11, 8), c.due) << c.days;
    // Column 16 belongs to the number in either position, so it shows the colour write_due chose.
    EXPECT_EQ((attribute_at(16, 15) & 0x0F) == kWarningForeground, c.warning) << c.days;
    SHOW_ITEM_STATUS(*client, 0);
    // The task due today has the warning colour but still reads OK; only the one three days late
    // is overdue.
    EXPECT_EQ(row_text(11).substr(2), c.days < 0 ? " Status:  Overdue" : " Status:  OK - Press <F4> to complete") << c.days;
  }
  EXPECT_EQ(row_text(13).find(" DUE   \xB3 DONE   \xB3 DESCRIPTION OF TASK"), 3u);
}

TEST_F(ItemListTest, TheTaskListReachesBackOneMonth) {
  inst.session.day_list.task_range = true;
  // The first day inside the range; the next task, one day earlier, must be left out.
  save(anna, kTasks, "In range", make_date(10, 2, 2025));
  save(anna, kTasks, "Too early", make_date(9, 2, 2025));
  save(anna, kTasks, "Too late", make_date(18, 3, 2025));
  show_list(kTasks);
  EXPECT_NE(row_entry(0), nullptr);
  // An empty second row proves that both tasks outside the range are missing, not merely sorted
  // lower.
  EXPECT_EQ(row_entry(1), nullptr);
  EXPECT_EQ(cells(15, 20, 8), "In range");
}

TEST_F(ItemListTest, ENotesHaveNoStartColumn) {
  save(anna, kENotes, "Lunch on Friday?", kToday, 0, {carl});
  log_on(carl);
  show_list(kENotes);
  EXPECT_EQ(row_text(13).find(" DATE  \xB3 DESCRIPTION OF MAIL/NOTES"), 3u);
  EXPECT_EQ(cells(15, 12, 16), "Lunch on Friday?");
  // The description starts at 12, so column 19 holds the "n" of "on" where other kinds have a bar.
  EXPECT_NE(char_at(19, 15), 179);
  SHOW_ITEM_STATUS(*client, 0);
  EXPECT_EQ(row_text(11).substr(2), " Status:  - Press <F7> to READ");
}

TEST_F(ItemListTest, ANoticeAsksForItsDeletion) {
  ItemRecord owners = save(anna, kAppointments, "Cancelled", kToday, 10, {carl});
  log_on(carl);
  FoundItem copy = FIND_ITEM_IN_BOOK(inst.session, carl, owners);
  copy.record.flags |= kItemNotice;
  // A notice takes its originator from former_owner, so the field is set together with the flag.
  copy.record.former_owner = static_cast<std::uint16_t>(anna);
  ASSERT_TRUE(REWRITE_ITEM_HEADER(inst.session, carl, copy.record));
  show_list(kAppointments);
  SHOW_ITEM_STATUS(*client, 0);
  EXPECT_EQ(row_text(11).substr(2), " Status:  CHANGED/CANCELLED, Press <Del> to delete");
}

TEST_F(ItemListTest, AnInformationCopyIsMarkedI) {
  save(anna, kAppointments, "For your information", kToday, 10, {carl}, 4, {carl});
  log_on(carl);
  show_list(kAppointments);
  // Carl has not answered, but the information copy is tested before the missing answer, so the
  // mark is 'I' and not '?'.
  EXPECT_EQ(char_at(77, 15), 'I');
  SHOW_ITEM_STATUS(*client, 0);
  EXPECT_EQ(row_text(11).substr(2), " Status:  Information only, Press <F7> to read");
}

TEST_F(ItemListTest, TheHighlightMovesAndScrolls) {
  inst.session.intl.intl_flags |= kIntlLookAheadOff;
  struct Case {
    int entries;
    std::vector<std::uint16_t> keys;
    int row;
    std::string top;  // the first row's description
  };
  // With 14 entries, the first PgDn ends on row 8 with B on top, and Down scrolls to C. A second
  // PgDn instead can scroll only four more, until N is at the bottom and F on top. Two PgUp then
  // lead back to A.
  const Case cases[] = {
      {5, {kPgDn}, 4, "Entry A"},
      {5, {kDown, kDown, kUp}, 1, "Entry A"},
      {14, {kPgDn, kDown}, 8, "Entry C"},
      {14, {kPgDn, kPgDn}, 8, "Entry F"},
      {14, {kPgDn, kPgDn, kPgUp, kPgUp}, 0, "Entry A"},
  };
  int day = 1;
  for (const Case& c : cases) {
    // Each case has its own day, so entries saved for earlier cases do not appear in its list.
    inst.session.client.selected_date = make_date(day++, 4, 2025);
    // The entries share one starting hour, so the expected top rows rely on the list keeping the
    // order in which they were saved.
    for (int i = 0; i < c.entries; ++i)
      save(anna, kAppointments, std::string("Entry ") + static_cast<char>('A' + i), inst.session.client.selected_date,
           8, {}, 1);
    show_list(kAppointments);
    // The row is kept in the client between cases; without the reset a case would start where the
    // last one ended.
    client->day_view.current_row = 0;
    int row = 0;
    for (std::uint16_t key : c.keys) row = MOVE_ITEM_HIGHLIGHT(*client, key);
    EXPECT_EQ(row, c.row) << c.entries;
    EXPECT_EQ(cells(15, 20, 7), c.top) << c.entries;
    // Column 30 is a blank cell behind the seven-character description, so it carries the plain
    // highlight colour.
    EXPECT_EQ(attribute_at(30, 15 + row), client->colours.list_highlight) << c.entries;
  }
}


// The mark of a copy Anna received from Carl, by its flags and the kind the list shows.
TEST_F(ItemListTest, TheAnswerMarkFollowsTheStatusAndTheKind) {
  struct Case {
    const char* what;
    std::uint16_t flags, flags2;
    bool note;
    int kind;
    std::uint8_t mark;
    bool answered;
  };
  const int fresh_appointments = kAppointments | kNewItemsBit;
  // Several pairs differ only in the new-entries bit: a declined entry keeps its 'N' either way
  // but counts as answered only in the new-entries list.
  const Case cases[] = {
      {"unanswered", 0, 0, false, kAppointments, '?', false},
      {"accepted", kItemAccepted, 0, false, kAppointments, 'Y', false},
      {"accepted e-note", kItemAccepted, 0, false, kENotes, 'R', false},
      {"declined", kItemDeclined, 0, false, kAppointments, 'N', false},
      {"declined, new", kItemDeclined, 0, false, fresh_appointments, 'N', true},
      {"conflict", kItemAccepted | kItemOverlaps, 0, false, kAppointments, 'C', false},
      {"done", kItemDone, 0, false, kTasks, '!', false},
      {"information copy", 0, kItem2Fyi, false, kAppointments, 'I', false},
      {"information copy, new", 0, kItem2Fyi, false, fresh_appointments, 'I', true},
      {"accepted with a note, new", kItemAccepted, 0, true, fresh_appointments, 13, true},
  };
  for (const Case& c : cases) {
    ItemRecord r{};
    // The owner must differ from the current user, or the information cases would not be treated
    // as someone else's entry.
    r.owner = static_cast<std::uint16_t>(carl);
    r.flags = static_cast<std::uint16_t>(kItemCurrentLayout | c.flags);
    r.flags2 = c.flags2;
    // A nonzero offset is enough for the entry to count as having a note; no note is stored for
    // it.
    if (c.note) r.answers_or_note_offset = 100;
    inst.session.client.item_kind = c.kind;
    const AnswerMark mark = answer_mark_of(*client, r);
    EXPECT_EQ(mark.ch, c.mark) << c.what;
    EXPECT_EQ(mark.answered, c.answered) << c.what;
    // WRITE_ANSWER_MARK writes wherever the output stands, so the position is set first.
    go_to(*client, kMarkColumn, 15);
    WRITE_ANSWER_MARK(*client, r);
    // The flag left on the record must agree with the answered value checked above.
    EXPECT_EQ((r.flags & kItemTransient) != 0, c.answered) << c.what;
  }
}

}  // namespace
}  // namespace mrv::dos::ui
