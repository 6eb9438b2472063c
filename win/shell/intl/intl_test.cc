// Dates and times in the [intl] forms, and typed times, from the cases the client's users meet.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/services/profile.h"
#include "store/base/store_ui.h"
#include "store/dates/date_entry.h"
#include "win/shell/intl/date_text.h"
#include "win/shell/intl/intl_settings.h"
#include "win/shell/intl/time_text.h"
#include "win/shell/shell_test_fixture.h"

namespace mrv::shell {
namespace {

using IntlTest = ShellTest;

// A Friday whose day and month are different single digits, so both padding and field order show
// in the results.
const DosDate k5March1993{5, 3, 1993};

TEST_F(IntlTest, ShortDatesByPicture) {
  struct Case {
    const char* picture;
    const char* text;
  } cases[] = {{"dd.MM.yy", "05.03.93"}, {"M/d/yy", "3/5/93"}, {"yy/MM/dd", "93/05/03"}};
  for (const Case& c : cases) {
    // Writing the profile and reading it back covers the way from WIN.INI to the finished text,
    // not just the formatting.
    win::WriteProfileString("intl", "sShortDate", c.picture);
    READ_INTL_SETTINGS(shell_);
    EXPECT_EQ(FORMAT_INTL_DATE(shell_, k5March1993, kShortDate), c.text) << c.picture;
  }
}

TEST_F(IntlTest, LongDates) {
  READ_INTL_SETTINGS(shell_);
  // The cases cover each flag, both weekday lengths, one and four letter fields, and a picture in
  // another order. The last has no field letter at all and must come out like the built-in
  // picture.
  struct Case {
    const char* picture;
    int flags;
    const char* text;
  } cases[] = {
      {"ddd', 'MMMM' 'dd', 'yyyy", 0, "Fri, March 05, 1993"},
      {"ddd', 'MMMM' 'dd', 'yyyy", kNoWeekday, "March 05, 1993"},
      {"ddd', 'MMMM' 'dd', 'yyyy", kShortMonthNames, "Fri, Mar 05, 1993"},
      {"ddd', 'MMMM' 'dd', 'yyyy", kNoDayNumber | kNoWeekday, "March 1993"},
      {"dddd d. MMMM yy", 0, "Friday 5. March 93"},
      {"d MMM yyyy", 0, "5 Mar 1993"},
      {"yyyy-M-d", 0, "1993-3-5"},
      {"---", 0, "Fri, March 05, 1993"},
  };
  for (const Case& c : cases) {
    // Set straight on the shell, so these cases bypass the profile and its length limit.
    shell_.intl.long_date_picture = c.picture;
    EXPECT_EQ(FORMAT_INTL_DATE(shell_, k5March1993, c.flags), c.text) << c.picture << " " << c.flags;
  }
}

TEST_F(IntlTest, IntlTimes) {
  READ_INTL_SETTINGS(shell_);
  const HourMinute t = make_hour_minute(13, 5);
  // 13:05 becomes 1 PM, and the zero in front comes from the leading-zero setting, which is on
  // unless iTLzero says otherwise.
  EXPECT_EQ(FORMAT_INTL_TIME(shell_, t, 0), "01:05:00PM");
  EXPECT_EQ(FORMAT_TIME_SHORT(shell_, t), "01:05P");
  // The hour after midnight is shown as 12, not 0.
  EXPECT_EQ(FORMAT_TIME_HM(shell_, make_hour_minute(0, 30)), "12:30AM");
  EXPECT_EQ(FORMAT_INTL_TIME(shell_, t, kTime24), "13:05:00");
  // The two blanks at the end are part of the expected text.
  EXPECT_EQ(FORMAT_INTL_TIME(shell_, t, kTime24 | kNoSeconds), "13:05  ");
  win::WriteProfileString("intl", "iTLzero", "0");
  win::WriteProfileString("intl", "sTime", ".");
  // The new profile values count only after this second reading; a blank then replaces the leading
  // zero and the dot separates hour and minute.
  READ_INTL_SETTINGS(shell_);
  EXPECT_EQ(FORMAT_TIME_SHORT(shell_, make_hour_minute(9, 0)), " 9.00A");
}

TEST_F(IntlTest, ClockTextsAndNone) {
  const HourMinute t = make_hour_minute(9, 5);
  EXPECT_EQ(FORMAT_CLOCK_TEXT(shell_, t, true), " 9:05 AM");
  // The suffix follows the bool and not the hour: 9:05 passed with false reads pm.
  EXPECT_EQ(FORMAT_CLOCK_TEXT(shell_, t, false, ClockSuffix::kShort), " 9:05pm");
  EXPECT_EQ(FORMAT_CLOCK_TEXT(shell_, t, true, ClockSuffix::kOff), " 9:05  ");
  EXPECT_EQ(FORMAT_CLOCK_TEXT(shell_, 0xFF00, true), "none");
  // Changed in the session itself, without the profile; on the 24-hour clock blanks stand where
  // the suffix was.
  session_.intl.intl_flags |= kIntlClock24;
  EXPECT_EQ(FORMAT_CLOCK_TEXT(shell_, make_hour_minute(21, 5), false), "21:05  ");
}

TEST_F(IntlTest, TimeFieldOfADialog) {
  // SET_TIME_FIELD is given the parent window but no control number, so the child must carry the
  // number 103 for the text to arrive.
  win::HWND field = win::CreateWindow("STATIC", "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 80, 20, shell_.main_window,
                                      win::HMENU(103), app_, 0);
  SET_TIME_FIELD(shell_, shell_.main_window, make_hour_minute(7, 30), 0);
  EXPECT_EQ(desk_.text(field), " 7:30  ");
  // The last argument alone turns the field to "none", although a valid 7:30 is passed with it.
  SET_TIME_FIELD(shell_, shell_.main_window, make_hour_minute(7, 30), 0x01FF);
  EXPECT_EQ(desk_.text(field), "none");
}

TEST_F(IntlTest, DaysDue) {
  ItemRecord item{};
  std::string out;
  // The count is today minus the item's date, with the clock on the 26th: the 28th gives -2 and a
  // result of 0, the 26th gives 0 and the 21st +5, both with a result of 1.
  item.date = DosDate{28, 12, 1993};
  EXPECT_EQ(FORMAT_DAYS_DUE(shell_, item, &out), 0);
  EXPECT_EQ(out, "Due -2   ");
  item.date = DosDate{26, 12, 1993};
  EXPECT_EQ(FORMAT_DAYS_DUE(shell_, item, &out), 1);
  EXPECT_EQ(out, "Due  0");
  item.date = DosDate{21, 12, 1993};
  // The text is optional; the result is the same with a null pointer.
  EXPECT_EQ(FORMAT_DAYS_DUE(shell_, item, nullptr), 1);
  EXPECT_EQ(FORMAT_DAYS_DUE(shell_, item, &out), 1);
  EXPECT_EQ(out, "Due +5   ");
}

// The fixture's clock stands at noon on 26 December 1993; these run at 14:00.
class TypedTimeTest : public IntlTest {
 protected:
  // The hour stands last in the time part. At 14:00 a plain 9 in the morning is already past,
  // which the first typed case below relies on.
  TypedTimeTest() { clock_.set(DosDateTime{{0, 0, 0, 14}, DosDate{26, 12, 1993}}); }
};

TEST_F(TypedTimeTest, TwelveHourClock) {
  // Without a letter the day matters: "9" is 21:00 for today but 9:00 for another day, where "3"
  // means 15:00. A single minute digit is completed, so 3 gives 30, 1 gives 15 and 2 gives 02.
  // Hours 13 to 24 are taken as they stand and 25 is refused.
  struct Case {
    bool today;
    const char* typed;
    int valid;
    HourMinute time;
    const char* normal;
  } cases[] = {
      {true, "9", 1, make_hour_minute(21, 0), "9:00p"},
      {false, "9", 1, make_hour_minute(9, 0), "9:00a"},
      {false, "3", 1, make_hour_minute(15, 0), "3:00p"},
      {false, "9:3a", 1, make_hour_minute(9, 30), "9:30a"},
      {false, "9:1", 1, make_hour_minute(9, 15), "9:15a"},
      {false, "9:2", 1, make_hour_minute(9, 2), "9:02a"},
      {false, " 12a ", 1, make_hour_minute(0, 0), "12:00a"},
      {false, "12", 1, make_hour_minute(12, 0), "12:00p"},
      {false, "10.45P", 1, make_hour_minute(22, 45), "10:45p"},
      {false, "13", 1, make_hour_minute(13, 0), "13:00"},
      {false, "24", 1, make_hour_minute(24, 0), "24:00"},
      {false, "9:75", 0, 0, "9:75"},
      {false, "25", 0, 0, "25"},
      {false, "9x", 0, 0, "9x"},
      {false, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    // The clock stands on the 26th, so the 27th serves as a day other than today.
    session_.client.selected_date = c.today ? DosDate{26, 12, 1993} : DosDate{27, 12, 1993};
    std::string text = c.typed;
    HourMinute time = 0;
    EXPECT_EQ(PARSE_TIME_TEXT(shell_, text, time), c.valid) << c.typed;
    // For refused text just the result is checked; the time and normal text of those rows are not
    // compared.
    if (!c.valid) continue;
    EXPECT_EQ(time, c.time) << c.typed;
    EXPECT_EQ(text, c.normal) << c.typed;
  }
}

// The letters of a typed time follow [intl]: with "VORM" and "NACHM", v and n mark morning and afternoon.
TEST_F(TypedTimeTest, TheClockLettersComeFromTheIntlSuffixes) {
  win::WriteProfileString("intl", "s1159", "VORM");
  win::WriteProfileString("intl", "s2359", "NACHM");
  READ_INTL_SETTINGS(shell_);
  const struct {
    const char* typed;
    // The capital N shows that upper-case forms of the letters count too.
    HourMinute time;
  } cases[] = {{"9:30v", make_hour_minute(9, 30)}, {"9:30N", make_hour_minute(21, 30)}};
  for (const auto& c : cases) {
    std::string text = c.typed;
    HourMinute time = 0;
    EXPECT_EQ(PARSE_TIME_TEXT(shell_, text, time), 1) << c.typed;
    EXPECT_EQ(time, c.time) << c.typed;
  }
  // With the letters now v and n, an a is no longer a valid ending.
  std::string text = "9:30a";
  HourMinute time = 0;
  EXPECT_EQ(PARSE_TIME_TEXT(shell_, text, time), 0);
}

TEST_F(TypedTimeTest, TwentyFourHourClockAndDurations) {
  session_.intl.intl_flags |= kIntlClock24;
  // On this clock "25" is accepted as 23:45, while a letter as in "9a" is refused. A duration
  // without a colon counts minutes, so "90" is 1:30.
  struct Case {
    const char* typed;
    TimeEntry entry;
    int valid;
    HourMinute time;
  } cases[] = {
      {"9", TimeEntry::kClock, 1, make_hour_minute(9, 0)},
      {"17:3", TimeEntry::kClock, 1, make_hour_minute(17, 30)},
      {"25", TimeEntry::kClock, 1, make_hour_minute(23, 45)},
      {"9:60", TimeEntry::kClock, 0, 0},
      {"9a", TimeEntry::kClock, 0, 0},
      {"90", TimeEntry::kDuration, 1, make_hour_minute(1, 30)},
      {"1:30", TimeEntry::kDuration, 1, make_hour_minute(1, 30)},
  };
  for (const Case& c : cases) {
    std::string text = c.typed;
    HourMinute time = 0;
    EXPECT_EQ(PARSE_TIME_TEXT(shell_, text, time, nullptr, c.entry), c.valid) << c.typed;
    if (c.valid) {
      EXPECT_EQ(time, c.time) << c.typed;
    }
  }
  // Back on the 12-hour clock, the same duration must give the same answer.
  session_.intl.intl_flags &= ~kIntlClock24;
  std::string text = "90";
  HourMinute time = 0;
  EXPECT_EQ(PARSE_TIME_TEXT(shell_, text, time, nullptr, TimeEntry::kDuration), 1);
  EXPECT_EQ(time, make_hour_minute(1, 30));
}

TEST_F(IntlTest, TypedDates) {
  DosDate date{1, 1, 1993};
  EXPECT_EQ(PARSE_DATE_TEXT(session_, "12/25", date), 1);
  // No year was typed and 25 December 1993 is a day behind the fixture's clock, so the date falls
  // in 1994.
  EXPECT_EQ(date, (DosDate{25, 12, 1994}));
  EXPECT_EQ(PARSE_DATE_TEXT(session_, "2/30/94", date), 0);
  EXPECT_EQ(PARSE_DDMONYY(shell_, "5mar94", date), 1);
  EXPECT_EQ(date, (DosDate{5, 3, 1994}));
  // Shows that PARSE_DDMONYY put the display flags back after borrowing the DDMonYY bit.
  EXPECT_EQ(session_.intl.display_flags, 0);
}

TEST_F(IntlTest, PersonalDefaultsFollowIntl) {
  win::WriteProfileString("intl", "iDate", "1");
  win::WriteProfileString("intl", "iTime", "1");
  win::WriteProfileString("intl", "sDate", ".");
  install_personal_defaults_hook(shell_);
  // Called through the hook, as the engine does, to prove that it reaches this shell.
  session_.hooks.apply_personal_defaults(session_);
  EXPECT_EQ(session_.intl.intl_flags, kIntlDayFirst | kIntlClock24);
  EXPECT_EQ(session_.intl.date_separator, '.');
  // Order 2 puts the month first, which would clear the day-first bit; that happens only once the
  // DDMonYY flag is gone, in the last step.
  win::WriteProfileString("intl", "iDate", "2");
  session_.intl.display_flags = kDisplayDDMonYY;
  APPLY_PERSONAL_DEFAULTS(shell_);
  EXPECT_EQ(session_.intl.intl_flags, kIntlDayFirst | kIntlClock24);  // DDMonYY keeps day first
  session_.intl.display_flags = 0;
  APPLY_PERSONAL_DEFAULTS(shell_);
  EXPECT_EQ(session_.intl.intl_flags, kIntlClock24);
}

}  // namespace
}  // namespace mrv::shell
