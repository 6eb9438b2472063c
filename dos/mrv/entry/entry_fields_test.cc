// The entry fields over key scripts: typed times in both clock forms, the time fields' arrows and rounding, the
// end against the start, the priority, repeat and alarm fields, the last date of a day mark, and the entry
// steps with their walks back and the start proposed for today.
#include <gtest/gtest.h>

#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/entry/entry_fields.h"
#include "dos/mrv/entry/entry_fixture.h"
#include "dos/mrv/entry/entry_steps.h"
#include "dos/mrv/entry/time_text.h"
#include "dos/ui/calendar/date_field.h"
#include "store/dates/dates.h"

namespace mrv::dos::ui {
namespace {

using namespace testing;

// Adds nothing to EntryTest; it only gives these tests a suite name of their own.
class EntryFieldsTest : public EntryTest {};

// Runs EDIT_TIME_TEXT by itself, without the field around it, so the results are the times as
// read, before any rounding to the quarter hour.
TEST_F(EntryFieldsTest, TypedTimesReadAsTheClockFormAndTheDaySay) {
  struct Case {
    const char* typed;
    bool hours24;
    bool today;       // the field's date is today
    int now_hour;     // the time of day now
    TimeKind kind;
    const char* time;  // the 24-hour time, or "Esc"
    int refusals;      // two-tones before the time was taken
  };
  // A single minute digit stands for a quarter: 9:1 is 9:15, 9:3 is 9:30 and 9:4 is 9:45. On the
  // 12-hour clock a bare 3 means 15:00, while 0:30 is refused and has to be typed as 12:30a. An a
  // or p ends the entry without Enter. As a duration, 90 is read as minutes and gives 1:30.
  const Case cases[] = {
      {"9:3\r", false, false, 9, TimeKind::kTimeOfDay, "9:30", 0},
      {"9:4\r", false, false, 9, TimeKind::kTimeOfDay, "9:45", 0},
      {"9:1\r", false, false, 9, TimeKind::kTimeOfDay, "9:15", 0},
      {"9\r", false, false, 9, TimeKind::kTimeOfDay, "9:00", 0},
      {"3\r", false, false, 9, TimeKind::kTimeOfDay, "15:00", 0},
      {"8\r", false, true, 7, TimeKind::kTimeOfDay, "8:00", 0},
      {"8\r", false, true, 9, TimeKind::kTimeOfDay, "20:00", 0},
      {"8\r", false, false, 9, TimeKind::kTimeOfDay, "8:00", 0},
      {"930\r9\r", false, false, 9, TimeKind::kTimeOfDay, "9:00", 1},
      {"0:30\r12:30a", false, false, 9, TimeKind::kTimeOfDay, "0:30", 1},
      {"0:30\r", true, false, 9, TimeKind::kTimeOfDay, "0:30", 0},
      {"2p", false, false, 9, TimeKind::kTimeOfDay, "14:00", 0},
      {"12\r", false, false, 9, TimeKind::kTimeOfDay, "12:00", 0},
      {"14:30\r", true, false, 9, TimeKind::kTimeOfDay, "14:30", 0},
      {"24\r", true, false, 9, TimeKind::kTimeOfDay, "24:00", 0},
      {"12\r", true, false, 9, TimeKind::kTimeOfDay, "12:00", 0},
      {"9:75\r9:45\r", false, false, 9, TimeKind::kTimeOfDay, "9:45", 1},
      {"1:3\b0\r", false, false, 9, TimeKind::kTimeOfDay, "10:00", 0},
      {"9:\b:45\r", false, false, 9, TimeKind::kTimeOfDay, "9:45", 0},
      {"9:\x1b", false, false, 9, TimeKind::kTimeOfDay, "Esc", 0},
      {"90\r", false, false, 9, TimeKind::kDuration, "1:30", 0},
      {"4:30\r", false, false, 9, TimeKind::kDuration, "4:30", 0},
      {"13:00\r1\r", false, false, 9, TimeKind::kDuration, "0:01", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The rows share one client, so the clock form, the time of day and the date are set again for
    // each.
    client->run.hours24 = c.hours24;
    // The minute is fixed at 30, so a row's hour decides whether a typed time has passed. For
    // today, 8 stays 8:00 at 7:30 but becomes 20:00 at 9:30; for another day it is 8:00 even at
    // 9:30.
    set_clock(2027, 3, 10, c.now_hour, 30);
    current() = c.today ? date(10, 3, 2027) : date(12, 3, 2027);
    const std::uint32_t before = tones();
    HourMinute time = 0;
    const int read = with_keys(keys_of(c.typed), [&] { return EDIT_TIME_TEXT(*client, 27, 13, c.kind, time); });
    // A return of 0 means the text was left with Esc, and the time is then not looked at.
    EXPECT_EQ(read ? hm(time) : "Esc", c.time);
    // One refusal moves the tone counter by four, hence the division.
    EXPECT_EQ((tones() - before) / 4, static_cast<unsigned>(c.refusals));
  }
}

// Drives the start and end fields through one table. The rows compare the start as well as the
// duration, so an end field that moved the start would fail too.
TEST_F(EntryFieldsTest, TheTimeFieldsStepRoundAndHoldTheEndAfterTheStart) {
  struct Case {
    const char* name;
    bool start;  // the start field, else the end field
    int hour, minute, quarters;
    std::vector<std::uint16_t> keys;
    bool afternoon;
    const char* start_after;
    int quarters_after;
    std::uint16_t result;
    int refusals;
  };
  // Right past 23:45 goes to 24:00 and then to 0:00, which is taken as 24:00 again, so 23:00 gets
  // 4 quarters. 11:50p rounds up to 24:00, which is 8 quarters from 22:00. In the row where Enter
  // takes a morning end, 9:30 steps to 11:30 and stays there despite the afternoon flag, giving 10
  // quarters.
  const Case cases[] = {
      {"Up across 0:00", true, 0, 30, 4, {kUp, kEnter, kEnter}, false, "23:30", 4, kEnterEnds, 0},
      {"Right past 23:45 gives 24:00 as an end", false, 23, 0, 3, {kRight, kRight, kTab}, false, "23:00", 4,
       kTabEnds, 0},
      {"Down from 24:00 gives 0:00, taken as 24:00", false, 23, 0, 4, {kDown, kEnter}, false, "23:00", 4,
       kEnterEnds, 0},
      {"a typed start is rounded down", true, 9, 0, 4, keys_of("10:07\r"), false, "10:00", 4, kEnterEnds, 0},
      {"a typed end is rounded up", false, 22, 0, 4, keys_of("11:50p"), false, "22:00", 8, kEnterEnds, 0},
      {"an end equal to the start moves on a quarter", false, 10, 0, 4, keys_of("10\r", {kEnter}), false, "10:00",
       1, kEnterEnds, 0},
      {"an end of 0:00 is the end of the day", false, 20, 0, 4, keys_of("12:00a"), false, "20:00", 16, kEnterEnds,
       0},
      {"an afternoon entry's morning end is in the afternoon", false, 13, 0, 4, keys_of("10\r"), true, "13:00",
       36, kEnterEnds, 0},
      {"Enter takes a morning end as it stands", false, 9, 0, 2, {kDown, kDown, kEnter}, true, "9:00", 10,
       kEnterEnds, 0},
      {"a start of 24:00 is refused", true, 23, 0, 4, {kDown, kEnter, kEnter, kEnter}, false, "23:00", 4,
       kEnterEnds, 1},
      {"Esc keeps the start", true, 9, 0, 4, {kDown, kEsc}, false, "9:00", 4, kFieldEsc, 0},
      {"Esc keeps the end", false, 9, 0, 4, {kDown, kEsc}, false, "9:00", 4, kFieldEsc, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    new_appointment(date(12, 3, 2027), c.hour, c.minute, c.quarters);
    // With the start not given, the first Enter only shows the time. That is why the start rows
    // that end with Enter press it twice, and the refused 24:00 takes three: show, refuse, accept
    // 23:00.
    client->session.edit.start_given = false;
    const std::uint32_t before = tones();
    const std::uint16_t result = with_keys(c.keys, [&] {
      return c.start ? EDIT_START_TIME(*client) : EDIT_END_TIME(*client, c.afternoon);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(hm(make_hour_minute(record().start_hour, record().start_minute)), c.start_after);
    EXPECT_EQ(record().duration, c.quarters_after);
    EXPECT_EQ((tones() - before) / 4, static_cast<unsigned>(c.refusals));
  }
}

// Makes the same change, 10:00 to 9:00, to two one-hour entries that differ only in whether a
// stored item stands behind them.
TEST_F(EntryFieldsTest, AChangedStartKeepsAStoredEntrysEndAndANewEntrysDuration) {
  // Only its address matters: a current item that is not null marks the entry as stored, while the
  // field goes on editing the buffer's own record.
  ItemRecord stored{};
  new_appointment(date(12, 3, 2027), 10, 0, 4);
  client->session.edit.start_given = true;
  with_keys(keys_of("9\r"), [&] { return EDIT_START_TIME(*client); });
  // The entry now runs from 9:00 to 10:00, still 4 quarters.
  EXPECT_EQ(record().duration, 4) << "a new entry moves its end with the start";
  new_appointment(date(12, 3, 2027), 10, 0, 4);
  client->session.edit.current_item = &stored;
  client->session.edit.start_given = true;
  with_keys(keys_of("9\r"), [&] { return EDIT_START_TIME(*client); });
  EXPECT_EQ(record().duration, 8) << "a stored entry keeps its end, 11:00";
  // The pointer must not outlive the local item it points to.
  client->session.edit.current_item = nullptr;
}

// Covers the three fields that are not clock times, each with its own way of accepting: a priority
// at once, a repeat answer on an ending key, and a lead time either way.
TEST_F(EntryFieldsTest, PriorityRepeatAndAlarmFields) {
  client->session.client.item_kind = kTasks;
  // The priority is kept as a character in the minute, so the rows compare with '1' or '9', not
  // with numbers.
  record().start_minute = '5';
  struct Priority {
    std::vector<std::uint16_t> keys;
    char priority;
    std::uint16_t result;
    int refusals;
  };
  // The order of the rows matters, since each starts from the priority the one before it left.
  // Enter and Tab keep the '3' set by x3, and Esc keeps the '7'. In x3 the x sounds the one
  // refusal and the 3 is then taken.
  for (const Priority& p : {Priority{keys_of("h"), '1', kEnterEnds, 0}, Priority{keys_of("L"), '9', kEnterEnds, 0},
                            Priority{keys_of("m"), '5', kEnterEnds, 0}, Priority{keys_of("x3"), '3', kEnterEnds, 1},
                            Priority{{kEnter}, '3', kEnterEnds, 0}, Priority{{kTab}, '3', kTabEnds, 0},
                            Priority{keys_of("7", {}), '7', kEnterEnds, 0}, Priority{{kEsc}, '7', kFieldEsc, 0}}) {
    const std::uint32_t before = tones();
    EXPECT_EQ(with_keys(p.keys, [&] { return EDIT_PRIORITY(*client); }), p.result);
    EXPECT_EQ(record().start_minute, p.priority);
    EXPECT_EQ(record().start_hour, 0);
    EXPECT_EQ((tones() - before) / 4, static_cast<unsigned>(p.refusals));
  }
  // The last row ended with Esc after its cell was blanked, so this shows that the field drew the
  // old priority again.
  EXPECT_EQ(char_at(kPriorityColumn, kFieldRow), '7');

  client->session.client.item_kind = kAppointments;
  // Starts with the series bit alone, so the N further down can be seen to clear it together with
  // the repeat flag.
  record().flags2 = kItem2Series;
  // The x is passed over in silence, y sets the answer, and Enter is still needed to leave the
  // field.
  EXPECT_EQ(with_keys(keys_of("xy\r"), [&] { return EDIT_REPEAT_ANSWER(*client); }), kEnterEnds);
  EXPECT_TRUE(record().flags2 & kItem2RepeatCopy);
  EXPECT_TRUE(client->session.edit.repeat_requested);
  EXPECT_EQ(char_at(kRepeatColumn, kFieldRow), 'Y');
  EXPECT_EQ(with_keys(keys_of("N", {kShiftTab}), [&] { return EDIT_REPEAT_ANSWER(*client); }), kShiftTabEnds);
  EXPECT_EQ(record().flags2 & (kItem2RepeatCopy | kItem2Series), 0);
  EXPECT_FALSE(client->session.edit.repeat_requested);

  struct Alarm {
    const char* name;
    std::uint8_t alarm;
    std::vector<std::uint16_t> keys;
    std::uint8_t after;
    const char* shown;
  };
  // The bytes are minutes plus one: 31 is 0:30 and 236 is 3:55. From 236 the first Right reaches
  // 4:00 and the second is held there, both as 241. The default here is five minutes, so one step
  // down from 0 stores 11, which is 0:10.
  const Alarm alarms[] = {
      {"None shows", kNoAlarm, {kEnter}, kNoAlarm, "None"},
      {"n sets None", 31, keys_of("n\r"), kNoAlarm, "None"},
      {"Down from None adds five minutes", kNoAlarm, {kDown, kEnter}, 6, "0:05"},
      {"Up stops at 0:00", 6, {kUp, kLeft, kUp, kEnter}, 1, "0:00"},
      {"a typed 90 is 1:30", kNoAlarm, keys_of("90\r"), 91, "1:30"},
      {"4:30 becomes 4:00 and is asked again", kNoAlarm, keys_of("4:30\r\r"), 241, "4:00"},
      {"stepping past 4:00 stops there", 236, {kRight, kRight, kTab}, 241, "4:00"},
      {"0 shows the user's default lead time", 0, {kEnter}, 0, "0:05"},
      {"stepping from the default", 0, {kDown, kEnter}, 11, "0:10"},
      {"Esc keeps the lead time", 31, {kDown, kEsc}, 31, "0:30"},
  };
  for (const Alarm& a : alarms) {
    SCOPED_TRACE(a.name);
    record().alarm = a.alarm;
    // The ending key is not compared here; the rows check the stored byte and the text on the
    // screen.
    with_keys(a.keys, [&] { return EDIT_ALARM_LEAD_TIME(*client); });
    EXPECT_EQ(record().alarm, a.after);
    EXPECT_EQ(row_text(kFieldRow, kAlarmColumn, 4), std::string(a.shown).substr(0, 4));
    // The details panel shows the lead time as the field does, and the field leaves none of the panel's text.
    SHOW_ITEM_DETAILS(*client, nullptr);
    std::string shown = a.shown;
    // Padding the expected text to seven cells makes the comparison catch anything left behind it,
    // such as the end of a longer text.
    shown.resize(7, ' ');
    EXPECT_EQ(row_text(kFieldRow, kAlarmColumn, 7), shown);
    // Asks the field once more over the panel's text, so both drawing orders are checked.
    with_keys({kEnter}, [&] { return EDIT_ALARM_LEAD_TIME(*client); });
    EXPECT_EQ(row_text(kFieldRow, kAlarmColumn, 7), shown);
  }
}

// The stored last date, 1 March, lies before the date, so the field has to start at 12 March
// instead.
TEST_F(EntryFieldsTest, ALastDateBeforeTheDateIsRefused) {
  client->session.edit.day_mark_kind = kMarkVacation;
  record().date = date(12, 3, 2027);
  record().second_date = date(1, 3, 2027);
  const std::uint32_t before = tones();
  // The field starts at the date; two days back is refused and the field starts there again.
  EXPECT_EQ(with_keys({kLeft, kLeft, kEnter, kRight, kRight, kEnter}, [&] { return EDIT_END_DATE(*client); }),
            kEnterEnds);
  // Two steps back reach 10 March, which is refused; from 12 March again, two steps forward give
  // the 14th. Had the field gone on from the refused date, the result would have been the 12th.
  EXPECT_EQ(iso_date_text(record().second_date), "2027-03-14");
  EXPECT_EQ((tones() - before) / 4, 1u);
}

// Runs ASK_ENTRY_FIELDS, which chains the fields. An appointment goes through date, start, end,
// alarm and repeat answer; a day mark has only its date and last date. The result is 1 when the
// steps are finished and 0 when Esc leaves them.
TEST_F(EntryFieldsTest, TheEntryStepsWalkForwardAndBack) {
  struct Script {
    const char* name;
    int day_mark_kind;
    bool start_given, end_given;
    int today_hour, today_minute;
    bool today;
    std::vector<std::uint16_t> keys;
    int result;
    const char* start;
    int quarters;
  };
  // In the walk back to the start, the third key leaves the end for the start, Down moves 10:00 to
  // 11:00, and four Tabs finish. With the end given, Shift-Tab goes from the alarm to the end, and
  // Down makes 11:00 into 12:00, 8 quarters. 14:37 today proposes 15:00, which a single Enter
  // takes; on another day nothing is proposed and the start needs two, hence the sixth Enter.
  const Script scripts[] = {
      {"Tab through an appointment", 0, true, false, 9, 30, false, {kTab, kTab, kTab, kTab, kTab}, 1, "10:00", 4},
      {"Shift-Tab on the date goes to the repeat answer", 0, true, false, 9, 30, false,
       {kShiftTab, kShiftTab, kShiftTab, kEnter, kEnter, kEnter}, 1, "10:00", 4},
      {"Shift-Tab walks back to the start", 0, true, false, 9, 30, false,
       {kTab, kTab, kShiftTab, kDown, kTab, kTab, kTab, kTab}, 1, "11:00", 4},
      {"Shift-Tab from the start goes to the date", 0, true, false, 9, 30, false,
       {kTab, kShiftTab, kRight, kTab, kTab, kTab, kTab, kTab}, 1, "10:00", 4},
      {"Esc in the date", 0, true, false, 9, 30, false, {kEsc}, 0, "10:00", 4},
      {"Esc in the start", 0, true, false, 9, 30, false, {kTab, kEsc}, 0, "10:00", 4},
      {"Esc in the end", 0, true, false, 9, 30, false, {kTab, kTab, kEsc}, 0, "10:00", 4},
      {"Esc in the alarm", 0, true, false, 9, 30, false, {kTab, kTab, kTab, kEsc}, 0, "10:00", 4},
      {"Esc in the repeat answer", 0, true, false, 9, 30, false, {kTab, kTab, kTab, kTab, kEsc}, 0, "10:00", 4},
      {"with the end given the steps begin at the alarm", 0, true, true, 9, 30, false,
       {kShiftTab, kDown, kTab, kTab, kTab}, 1, "10:00", 8},
      {"14:37 today proposes 15:00", 0, false, false, 14, 37, true, {kEnter, kEnter, kEnter, kEnter, kEnter}, 1,
       "15:00", 4},
      {"another day proposes nothing", 0, false, false, 14, 37, false,
       {kEnter, kEnter, kEnter, kEnter, kEnter, kEnter}, 1, "10:00", 4},
      {"a day mark: date, then last date", kMarkVacation, false, false, 9, 30, false, {kTab, kTab}, 1, "10:00", 4},
      {"a day mark's Shift-Tab goes to the last date", kMarkVacation, false, false, 9, 30, false,
       {kShiftTab, kShiftTab, kEnter, kEnter}, 1, "10:00", 4},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    set_clock(2027, 3, 10, s.today_hour, s.today_minute);
    new_appointment(s.today ? date(10, 3, 2027) : date(12, 3, 2027), 10, 0, 4);
    EditBuffer& e = client->session.edit;
    // Set for every row, since a day mark row would otherwise pass its kind on to whatever row
    // came after it.
    e.day_mark_kind = s.day_mark_kind;
    e.start_given = s.start_given;
    e.end_given = s.end_given;
    EXPECT_EQ(with_keys(s.keys, [&] { return ASK_ENTRY_FIELDS(*client); }), s.result);
    EXPECT_EQ(hm(make_hour_minute(record().start_hour, record().start_minute)), s.start);
    EXPECT_EQ(record().duration, s.quarters);
  }
}

// Checks the columns as numbers rather than through the constants, so a changed constant shows up
// here as a moved field.
TEST_F(EntryFieldsTest, Row13ShowsEachFieldAtItsPlaceInBothClockForms) {
  new_appointment(date(12, 3, 2027), 13, 30, 6);
  // 16 stands for fifteen minutes, shown as 0:15. The appointment's 6 quarters from 13:30 end at
  // 15:00.
  record().alarm = 16;
  for (bool hours24 : {false, true}) {
    client->run.hours24 = hours24;
    // With the end given, the steps would begin at the alarm, and the date, start and end would
    // not be asked.
    client->session.edit.end_given = false;
    with_keys({kTab, kTab, kTab, kTab, kTab}, [&] { return ASK_ENTRY_FIELDS(*client); });
    EXPECT_EQ(row_text(13, 11, 8), "03/12/27");
    EXPECT_EQ(row_text(13, 27, 8), hours24 ? "13:30   " : " 1:30 PM");
    EXPECT_EQ(row_text(13, 43, 8), hours24 ? "15:00   " : " 3:00 PM");
    // The start fills columns 27 to 34 and the end begins at 43, so these eight cells have to stay
    // blank.
    EXPECT_EQ(row_text(13, 35, 8), std::string(8, ' ')) << "nothing between the fields";
    EXPECT_EQ(row_text(13, 61, 4), "0:15");
    EXPECT_EQ(row_text(13, 77, 1), "N");
  }
  // A task's date stands six columns further right than an appointment's, at 17 instead of 11.
  client->session.client.item_kind = kTasks;
  with_keys({kTab}, [&] { return EDIT_ENTRY_DATE(*client); });
  EXPECT_EQ(row_text(13, 17, 8), "03/12/27");
}

}  // namespace
}  // namespace mrv::dos::ui
