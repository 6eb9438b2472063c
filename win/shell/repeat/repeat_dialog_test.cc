// The Repeat dialog: the rule's bytes for each option and back to the controls, the fields that make no rule,
// the start values of an item's date, and the dialog itself on the session's edit state: an option chosen by
// its radio or by a click into its group, OK, None then Cancel, a bad field keeping the dialog open, a rule
// opened again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>

#include "platform/win/gdi/png_writer.h"
#include "store/dates/calendar.h"
#include "tests/repeat_rules.h"
#include "win/shell/program/client_state_fixture.h"
#include "win/shell/repeat/repeat_controls.h"
#include "win/shell/repeat/repeat_dialog.h"
#include "win/shell/repeat/repeat_fields.h"

namespace mrv::shell {
namespace {

using testing::rule;

// Compares the whole record with memcmp, so a byte that bytes() does not print still counts as a
// difference.
bool same(const RepeatRule& a, const RepeatRule& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Lets a failed comparison show the numbers of both rules. Five numbers of five digits and two
// flags of three digits make 62 characters, which fit the buffer with the terminator.
std::string bytes(const RepeatRule& r) {
  char s[64];
  std::snprintf(s, sizeof s, "kind %d +2 %d +4 %d +6 %d +8 %d sat %d sun %d", r.kind.get(), r.value.get(),
                r.week.get(), r.step.get(), r.span.get(), r.allow_saturday, r.allow_sunday);
  return s;
}

// One option with the fields that differ from the defaults of RepeatFields, and the rule expected
// from them. The arguments of rule() are kind, value, week, step, span, then the Saturday and
// Sunday flags.
struct OptionCase {
  const char* what;
  int option;
  void (*fill)(RepeatFields&);
  RepeatRule want;
};

// The spans are worked out by hand: 3 weeks is an interval of 21 days, and 4 times makes a span of
// 84. For LAST Sunday, list index 4 becomes week 5 and index 6 becomes weekday 0. The None case
// puts a letter into a daily field to show that no field is read for it.
const OptionCase kOptions[] = {
    {"daily every 2 days, 5 times, no weekends", kRepDaily,
     [](RepeatFields& f) { f.every_days = "2", f.days_times = "5"; }, rule(1, 2, 0, 0, 10)},
    {"daily with Saturday", kRepDaily, [](RepeatFields& f) { f.saturday = true; }, rule(1, 1, 0, 0, 1, 1, 0)},
    {"weekly every 3 weeks, 4 times", kRepWeekly, [](RepeatFields& f) { f.every_weeks = "3", f.weeks_times = "4"; },
     rule(5, 21, 0, 0, 84, 1, 1)},
    {"monthly LAST Sunday, every month, 6 times", kRepMonthly,
     [](RepeatFields& f) { f.week_index = 4, f.weekday_index = 6, f.months_times = "6"; }, rule(3, 0, 5, 1, 6)},
    {"monthly SECOND Monday every 3 months twice", kRepMonthly,
     [](RepeatFields& f) { f.week_index = 1, f.weekday_index = 0, f.every_months = "3", f.months_times = "2"; },
     rule(3, 1, 2, 3, 6)},
    {"monthly on the 31st every 2 months, 3 times", kRepMonthly,
     [](RepeatFields& f) { f.which_week = false, f.month_day = " 31 ", f.every_months = "2", f.months_times = "3"; },
     rule(4, 31, 0, 2, 6)},
    {"yearly once", kRepYearly, [](RepeatFields&) {}, rule(6, 0, 0, 12, 12)},
    {"yearly twice", kRepYearly, [](RepeatFields& f) { f.twice = true; }, rule(6, 0, 0, 12, 24)},
    {"none", kRepNone, [](RepeatFields& f) { f.every_days = "x"; }, RepeatRule{}},
};

// Runs each case both ways: fields to rule, then the expected rule to fields and to a rule again.
// The second rule must equal the first byte for byte, so a number lost on the way back shows up
// here.
TEST(RepeatFields, EachOptionWritesItsRuleAndTheRuleGivesTheControlsBack) {
  for (const OptionCase& c : kOptions) {
    RepeatFields f;
    c.fill(f);
    const auto made = rule_from_fields(c.option, f);
    ASSERT_TRUE(std::holds_alternative<RepeatRule>(made)) << c.what;
    EXPECT_EQ(bytes(std::get<RepeatRule>(made)), bytes(c.want)) << c.what;
    // An empty rule has no numbers to give back, so the return trip is for the repeating options
    // alone.
    if (c.option == kRepNone) continue;
    EXPECT_EQ(option_of_rule(c.want), c.option) << c.what;
    // Starts from default fields instead of the filled ones, so that a value the rule fails to
    // restore is not hidden by the case's own input.
    const RepeatFields back = fields_from_rule(c.want, RepeatFields{});
    const auto again = rule_from_fields(c.option, back);
    ASSERT_TRUE(std::holds_alternative<RepeatRule>(again)) << c.what;
    EXPECT_TRUE(same(std::get<RepeatRule>(again), c.want)) << c.what << ": " << bytes(std::get<RepeatRule>(again));
  }
}

// Checks which control is named, since the dialog must know where to send the user. The limits are
// tried closely: 5 * 13107 is exactly 65535 and passes, while 1000 * 66 = 66000 and 9363 weeks * 7
// = 65541 days are too large.
TEST(RepeatFields, FieldsThatMakeNoRuleAreNamed) {
  struct Case {
    const char* what;
    int option;
    void (*fill)(RepeatFields&);
    // The control number expected back, or 0 where a rule must come out, as when the bad text
    // stands in a field the chosen option does not use.
    int bad;
  } const cases[] = {
      {"empty", kRepDaily, [](RepeatFields& f) { f.every_days = ""; }, kRepEveryDays},
      {"blanks", kRepDaily, [](RepeatFields& f) { f.every_days = "  "; }, kRepEveryDays},
      {"letters", kRepDaily, [](RepeatFields& f) { f.days_times = "5x"; }, kRepDaysTimes},
      {"zero", kRepDaily, [](RepeatFields& f) { f.every_days = "0"; }, kRepEveryDays},
      {"span past 16 bits", kRepDaily, [](RepeatFields& f) { f.every_days = "1000", f.days_times = "66"; },
       kRepDaysTimes},
      {"a span that just fits", kRepDaily, [](RepeatFields& f) { f.every_days = "5", f.days_times = "13107"; }, 0},
      {"weeks past 16 bits in days", kRepWeekly, [](RepeatFields& f) { f.every_weeks = "9363"; }, kRepEveryWeeks},
      {"weekly times", kRepWeekly, [](RepeatFields& f) { f.weeks_times = "-1"; }, kRepWeeksTimes},
      {"day 32", kRepMonthly, [](RepeatFields& f) { f.which_week = false, f.month_day = "32"; }, kRepMonthDay},
      {"day 0", kRepMonthly, [](RepeatFields& f) { f.which_week = false, f.month_day = "0"; }, kRepMonthDay},
      {"a day not asked for", kRepMonthly, [](RepeatFields& f) { f.month_day = "x"; }, 0},
      {"a step past a byte", kRepMonthly, [](RepeatFields& f) { f.every_months = "256"; }, kRepEveryMonths},
      {"monthly times", kRepMonthly, [](RepeatFields& f) { f.months_times = ""; }, kRepMonthsTimes},
      {"another option's field", kRepWeekly, [](RepeatFields& f) { f.every_days = ""; }, 0},
  };
  for (const Case& c : cases) {
    RepeatFields f;
    c.fill(f);
    const auto made = rule_from_fields(c.option, f);
    if (c.bad == 0) {
      EXPECT_TRUE(std::holds_alternative<RepeatRule>(made)) << c.what;
    } else {
      // The assertion must come before std::get, which throws when the variant holds the other
      // type.
      ASSERT_TRUE(std::holds_alternative<int>(made)) << c.what;
      EXPECT_EQ(std::get<int>(made), c.bad) << c.what;
    }
  }
}

// Covers the two conversions that are easy to get wrong: weekdays counted from Monday as 0, and a
// fifth week that has to land on LAST. 29 February 1992 is the fifth Saturday of its month, hence
// indexes 4 and 5.
TEST(RepeatFields, TheItemsDateGivesTheWeekTheWeekdayAndTheDay) {
  struct Case {
    DosDate date;
    int week_index, weekday_index;
    const char* day;
  } const cases[] = {
      {{15, 1, 1992}, 2, 2, "15"},  // a Wednesday: THIRD
      {{1, 1, 1992}, 0, 2, "1"},
      {{29, 2, 1992}, 4, 5, "29"},   // a Saturday: LAST
      {{31, 3, 1996}, 4, 6, "31"},   // a Sunday, the fifth: LAST
      {{7, 4, 1996}, 0, 6, "7"},     // a Sunday: FIRST
  };
  for (const Case& c : cases) {
    const RepeatFields f = fields_for_date(c.date);
    EXPECT_EQ(f.week_index, c.week_index) << int(c.date.day) << "/" << int(c.date.month);
    EXPECT_EQ(f.weekday_index, c.weekday_index) << int(c.date.day) << "/" << int(c.date.month);
    EXPECT_EQ(f.month_day, c.day);
  }
}

// Week 6 has no entry of its own in the list, so it is held at index 4. The times come from the
// division of span 4 by step 2.
TEST(RepeatFields, ARuleOfTheDosClientOpensOnTheNearestControls) {
  const RepeatFields f = fields_from_rule(rule(3, 3, 6, 2, 4), RepeatFields{});
  EXPECT_EQ(f.week_index, 4) << "week 6 is the last";
  EXPECT_EQ(f.weekday_index, 2) << "Wednesday";
  EXPECT_EQ(f.months_times, "2");
}

// The dialog over the session's edit state, the edited item on Wednesday 15 January 1992.
class RepeatDialog : public ClientStateTest {
 protected:
  // The main window has to exist before open(), which passes it as the dialog's owner.
  RepeatDialog() {
    client_.shell.main_window = CreateWindow("STATIC", "Marovane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                             480, HWND{}, HMENU{}, app_, 0);
    session_.edit.item.record.date = DosDate{15, 1, 1992};
  }
  // The dialog is modal, so RUN_REPEAT_DLG runs inside desk_.start while the test works on the
  // window it finds by title. The assertion here leaves open() only, not the test that called it.
  void open() {
    desk_.start([this] {
      result_ = RUN_REPEAT_DLG(client_, client_.shell.main_window);
      return 0;
    });
    dlg_ = FindWindow(nullptr, "Repeat");
    ASSERT_TRUE(dlg_);
  }
  // Posts the command a button would send without touching the button itself, so a radio found
  // checked afterwards was checked by the dialog.
  void press(int id) {
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(id), 0);
    desk_.settle();
  }
  void set(int id, const char* text) { SetDlgItemText(dlg_, id, text); }
  // Stands for a click into a field: the focus change is what makes the dialog choose the option
  // of that group.
  void focus(int id) {
    SetFocus(GetDlgItem(dlg_, id));
    desk_.settle();
  }
  std::string text(int id) { return desk_.text(GetDlgItem(dlg_, id)); }
  // CB_GETLBTEXT takes no buffer size, so the array must hold the longest entry with its
  // terminator; "Wednesday" needs 10 characters.
  std::string combo(int id) {
    const int at = static_cast<int>(SendDlgItemMessage(dlg_, id, CB_GETCURSEL, 0, 0));
    char t[16] = {};
    SendDlgItemMessage(dlg_, id, CB_GETLBTEXT, static_cast<WPARAM>(at), ParamRef<char>(t));
    return t;
  }
  bool checked(int id) { return IsDlgButtonChecked(dlg_, id) != 0; }
  // IsWindowVisible also looks at the parents, so this is true only while the dialog itself is
  // showing.
  bool shown(int id) { return IsWindowVisible(GetDlgItem(dlg_, id)); }
  // Which groups show, by their first field: daily, weekly, monthly, yearly.
  std::string groups() {
    // One character for each group in a fixed order, so "-x--" means that the weekly group shows
    // alone.
    std::string g;
    for (int id : {kRepEveryDays, kRepEveryWeeks, kRepEveryMonths, kRepOnce}) g += shown(id) ? "x" : "-";
    return g;
  }

  HWND dlg_{};
  // Written when RUN_REPEAT_DLG returns, so it is current only once the dialog has closed. The
  // start value -1 is neither 0 nor an option, and a second open() leaves the earlier result in
  // place until its own close.
  int result_ = -1;
};

// Follows one opening through a click into a field, a radio and None, then cancels. With no rule
// in the session the result at Cancel is 0.
TEST_F(RepeatDialog, OpensOnTheItemsDateAndAChosenOptionShowsItsGroup) {
  open();
  EXPECT_TRUE(checked(kRepNone));
  EXPECT_EQ(groups(), "xxxx") << "None shows every group";
  EXPECT_EQ(combo(kRepWeekCombo), "THIRD");
  EXPECT_EQ(combo(kRepWeekdayCombo), "Wednesday");
  EXPECT_EQ(text(kRepMonthDay), "15");
  EXPECT_TRUE(checked(kRepOnce));
  EXPECT_TRUE(checked(kRepWhichWeek));
  EXPECT_EQ(text(kRepEveryDays), "1");
  write_png(desk_.picture(dlg_), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/repeat_dialog.png");
  focus(kRepEveryWeeks);
  EXPECT_TRUE(checked(kRepWeekly)) << "a click into the weeks field";
  EXPECT_FALSE(checked(kRepNone));
  EXPECT_EQ(groups(), "-x--");
  press(kRepDaily);
  EXPECT_TRUE(checked(kRepDaily));
  EXPECT_EQ(groups(), "x---");
  // None brings all groups back, so that the day field is there to take the focus. That one focus
  // has to choose both the monthly option and its Specific Day radio.
  press(kRepNone);
  focus(kRepMonthDay);
  EXPECT_TRUE(checked(kRepMonthly));
  EXPECT_TRUE(checked(kRepSpecificDay)) << "the day field chooses Specific Day";
  press(IDCANCEL);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(session_.edit.repeat.kind.get(), 0);
  EXPECT_EQ(client_.repeat_option, 0) << "Cancel chooses nothing for the next opening";
}

// Takes a rule through the session twice: what OK wrote must fill the controls of the next
// opening. Every 2 days, 5 times, gives span 10, and 10 / 2 brings the 5 back.
TEST_F(RepeatDialog, OkWritesTheRuleAndARuleOpensOnItsControls) {
  open();
  press(kRepDaily);
  set(kRepEveryDays, "2");
  set(kRepDaysTimes, "5");
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_, kRepDaily);
  EXPECT_EQ(bytes(session_.edit.repeat), bytes(rule(1, 2, 0, 0, 10)));
  EXPECT_EQ(client_.repeat_option, kRepDaily);

  open();
  EXPECT_TRUE(checked(kRepDaily));
  EXPECT_EQ(groups(), "x---");
  EXPECT_EQ(text(kRepEveryDays), "2");
  EXPECT_EQ(text(kRepDaysTimes), "5");
  press(kRepMonthly);
  CheckDlgButton(dlg_, kRepWhichWeek, 1);
  // List index 4 is LAST and index 6 is Sunday, stored as week 5 and weekday 0. The months field
  // keeps its "1", so 6 times gives step 1 and span 6.
  SendDlgItemMessage(dlg_, kRepWeekCombo, CB_SETCURSEL, 4, 0);
  SendDlgItemMessage(dlg_, kRepWeekdayCombo, CB_SETCURSEL, 6, 0);
  set(kRepMonthsTimes, "6");
  press(IDOK);
  EXPECT_EQ(result_, kRepMonthly);
  EXPECT_EQ(bytes(session_.edit.repeat), bytes(rule(3, 0, 5, 1, 6)));

  open();
  EXPECT_TRUE(checked(kRepMonthly));
  EXPECT_EQ(combo(kRepWeekCombo), "LAST");
  EXPECT_EQ(combo(kRepWeekdayCombo), "Sunday");
  EXPECT_EQ(text(kRepMonthsTimes), "6");
  press(IDCANCEL);
}

// The stored rule has 7 days and span 14, which the controls show as 1 week and 2 times.
TEST_F(RepeatDialog, NoneActsAtOkCancelKeepsTheRuleAndABadFieldKeepsTheDialogOpen) {
  session_.edit.repeat = rule(5, 7, 0, 0, 14, 1, 1);
  open();
  EXPECT_TRUE(checked(kRepWeekly));
  EXPECT_EQ(text(kRepEveryWeeks), "1");
  EXPECT_EQ(text(kRepWeeksTimes), "2");
  press(kRepNone);
  press(IDCANCEL);
  // The result describes the rule the session still holds, not the button pressed, so Cancel
  // returns the weekly option although None was chosen in the dialog.
  EXPECT_EQ(result_, kRepWeekly);
  EXPECT_EQ(bytes(session_.edit.repeat), bytes(rule(5, 7, 0, 0, 14, 1, 1))) << "the rule is as it was";

  open();
  set(kRepWeeksTimes, "");
  press(IDOK);
  EXPECT_TRUE(desk_.running()) << "no rule from an empty field";
  // The focus on the bad field tells the user what to correct, and the dialog goes on running.
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, kRepWeeksTimes));
  set(kRepWeeksTimes, "3");
  // After the refused OK the same dialog can still be finished, and None now clears the stored
  // rule.
  press(kRepNone);
  press(IDOK);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(session_.edit.repeat.kind.get(), 0);
}

}  // namespace
}  // namespace mrv::shell
