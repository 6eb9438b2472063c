/*
 * Checks repeat-rule expansion against worked calendar dates. A table of rules runs through
 * expand_repeat_dates in its default flavour, and a second table compares that flavour with the
 * DOS one. Further tests cover a series cut off by the installed range, rules refused as unsound,
 * and a round trip from a date to its weekday and week of the month and back. Dates are compared
 * as ISO texts, so a failure prints them readably.
 */
#include "store/items/repeat_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "tests/repeat_rules.h"

namespace mrv {
namespace {

// Takes year, month, day, while DosDate is initialised day first; the swap happens only here.
constexpr DosDate date(int y, int m, int d) {
  return DosDate{static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m), static_cast<std::uint16_t>(y)};
}

// Starts on 1 January 1991. The tests below rely on 1993-03-15 lying inside the range and
// 1994-01-15 outside it.
InstalledRange range_from_1991() { return InstalledRange{date(1991, 1, 1), 2, 0}; }

using testing::rule;

std::vector<std::string> texts(const std::vector<DosDate>& dates) {
  std::vector<std::string> out;
  for (const auto& d : dates) out.push_back(iso_date_text(d));
  return out;
}

// The name becomes part of the generated test's name, so it must be unique and made of letters and
// digits only.
struct ExpandCase {
  const char* name;
  RepeatRule rule;
  DosDate first;
  std::vector<std::string> expected;
};

class RepeatExpand : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(RepeatExpand, GivesTheOccurrenceDates) {
  const auto& c = GetParam();
  const RepeatDates got = expand_repeat_dates(c.rule, c.first, range_from_1991());
  EXPECT_EQ(texts(got.dates), c.expected);
  // Cases in this table must stay inside the range, so a short result can't be mistaken for a
  // series the range cut off.
  EXPECT_FALSE(got.beyond_range.has_value());
}

// The arguments of rule() run kind, value, week, step, span, then the Saturday and Sunday
// permissions, both refused when left out. Every fifth day over 15 days makes 15 / 5 = 3 copies:
// the 8th and 13th pass, Saturday the 18th is refused without counting, and the 23rd completes the
// three. A step of 14 from November 1991 gives month 25, which carries two years to January 1993.
// Step 0x0102 counts as 2, so a span of 4 months yields two copies.
INSTANTIATE_TEST_SUITE_P(
    DateRules, RepeatExpand,
    ::testing::Values(
        ExpandCase{"DailyFromFridayWithoutWeekends", rule(1, 1, 0, 0, 5), date(1992, 1, 3),
                   {"1992-01-06", "1992-01-07", "1992-01-08", "1992-01-09", "1992-01-10"}},
        ExpandCase{"EveryFifthDaySkipsARefusedSaturday", rule(1, 5, 0, 0, 15), date(1992, 1, 3),
                   {"1992-01-08", "1992-01-13", "1992-01-23"}},
        ExpandCase{"SaturdayAllowedSundayNot", rule(1, 1, 0, 0, 3, true, false), date(1992, 1, 3),
                   {"1992-01-04", "1992-01-06", "1992-01-07"}},
        ExpandCase{"WeeklyKeepsTheWeekday", rule(5, 7, 0, 0, 14), date(1992, 1, 8), {"1992-01-15", "1992-01-22"}},
        ExpandCase{"ThirdWednesday", rule(3, 3, 3, 1, 3), date(1992, 1, 15),
                   {"1992-02-19", "1992-03-18", "1992-04-15"}},
        ExpandCase{"FifthMondayOfAMonthWithFourIsTheFourth", rule(3, 1, 5, 1, 1), date(1992, 1, 15),
                   {"1992-02-24"}},
        ExpandCase{"LastFridayIsTheFifthWhenThereAreFive", rule(3, 5, 6, 1, 2), date(1991, 12, 15),
                   {"1992-01-31", "1992-02-28"}},
        ExpandCase{"Day31SkipsShortMonths", rule(4, 31, 0, 1, 6), date(1992, 1, 31),
                   {"1992-03-31", "1992-05-31", "1992-07-31"}},
        ExpandCase{"OwnDayYearlyOverTwoYears", rule(6, 0, 0, 12, 24), date(1991, 3, 15),
                   {"1992-03-15", "1993-03-15"}},
        ExpandCase{"StepAboveTwelveCarriesTheYear", rule(6, 0, 0, 14, 1), date(1991, 11, 15), {"1993-01-15"}},
        ExpandCase{"StepUsesItsLowByteOnly", rule(4, 10, 0, 0x0102, 4), date(1992, 1, 10),
                   {"1992-03-10", "1992-05-10"}},
        ExpandCase{"KindWithoutRuleGivesNothing", rule(2, 1, 1, 1, 5), date(1992, 1, 10), {}},
        // The span in days, as the dialogs store it: "every 2 days, 5 times" is 10, "every 3 weeks, 4 times" 84.
        ExpandCase{"Every2DaysFor10WithWeekends", rule(1, 2, 0, 0, 10, true, true), date(1992, 1, 6),
                   {"1992-01-08", "1992-01-10", "1992-01-12", "1992-01-14", "1992-01-16"}},
        ExpandCase{"Every2DaysFor10WithoutWeekendsKeepsFiveCopies", rule(1, 2, 0, 0, 10), date(1992, 1, 6),
                   {"1992-01-08", "1992-01-10", "1992-01-14", "1992-01-16", "1992-01-20"}},
        ExpandCase{"Every3WeeksFor84", rule(5, 21, 0, 0, 84), date(1992, 1, 6),
                   {"1992-01-27", "1992-02-17", "1992-03-09", "1992-03-30"}},
        ExpandCase{"Every3WeeksFor84WithWeekends", rule(5, 21, 0, 0, 84, true, true), date(1992, 1, 4),
                   {"1992-01-25", "1992-02-15", "1992-03-07", "1992-03-28"}},
        ExpandCase{"ASpanShorterThanTheIntervalGivesNoCopy", rule(1, 7, 0, 0, 6, true, true), date(1992, 1, 6), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The DOS client's three kinds: a month without the n-th weekday is skipped rather than given the one a week
// earlier; the rest as in the other client.
TEST(RepeatExpand, TheDosClientSkipsAMonthWithoutTheWeekday) {
  struct Case {
    const char* what;
    RepeatRule rule;
    DosDate first;
    std::vector<std::string> dos, windows;
  };
  // February 1992 begins on a Saturday, so its Mondays start on the 3rd and a fifth would be the
  // 31st; the default flavour falls back to the 24th. A skipped month still uses up its part of
  // the span: three months give the DOS client one date, not three.
  const Case cases[] = {
      {"fifth Monday, one month: February has four", rule(3, 1, 5, 1, 1), date(1992, 1, 15), {}, {"1992-02-24"}},
      {"fifth Monday over three months: only March has one", rule(3, 1, 5, 1, 3), date(1992, 1, 15),
       {"1992-03-30"}, {"1992-02-24", "1992-03-30", "1992-04-27"}},
      {"last Friday is there every month", rule(3, 5, 6, 1, 2), date(1991, 12, 15), {"1992-01-31", "1992-02-28"},
       {"1992-01-31", "1992-02-28"}},
      {"day 31 skips the short months", rule(4, 31, 0, 1, 6), date(1992, 1, 31),
       {"1992-03-31", "1992-05-31", "1992-07-31"}, {"1992-03-31", "1992-05-31", "1992-07-31"}},
      {"every day without weekends from a Friday", rule(1, 1, 0, 0, 3), date(1992, 1, 3),
       {"1992-01-06", "1992-01-07", "1992-01-08"}, {"1992-01-06", "1992-01-07", "1992-01-08"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(texts(expand_repeat_dates(c.rule, c.first, range_from_1991(), ClientFlavour::kDos).dates), c.dos);
    EXPECT_EQ(texts(expand_repeat_dates(c.rule, c.first, range_from_1991()).dates), c.windows);
  }
}

TEST(RepeatExpand, ADateBeyondTheRangeEndsTheSeries) {
  const InstalledRange range = range_from_1991();
  // The range end is itself outside the range. Starting two days before it, the first daily copy
  // is the last valid day and the second lands on the end, which stops the series with one of its
  // five copies made.
  DosDate first = GET_RANGE_END(range);
  SUBTRACT_DAYS(first, 2);
  const RepeatDates got = expand_repeat_dates(rule(1, 1, 0, 0, 5, true, true), first, range);
  ASSERT_EQ(got.dates.size(), 1u);
  ASSERT_TRUE(got.beyond_range.has_value());
  EXPECT_EQ(*got.beyond_range, GET_RANGE_END(range));
}

TEST(RepeatExpand, AMonthlyDateBeyondTheRangeEndsTheSeries) {
  // A span of 36 months in steps of 12 asks for three copies. The second falls outside the range,
  // so it is reported and the third is never tried.
  const RepeatDates got = expand_repeat_dates(rule(6, 0, 0, 12, 36), date(1992, 1, 15), range_from_1991());
  EXPECT_EQ(texts(got.dates), std::vector<std::string>{"1993-01-15"});
  ASSERT_TRUE(got.beyond_range.has_value());
  EXPECT_EQ(iso_date_text(*got.beyond_range), "1994-01-15");
}

TEST(RepeatRuleSoundness, RefusesNumbersThatLoopOrMakeImpossibleDates) {
  // An interval of 0 would divide by zero and a month step of 0 would never advance the loop. Step
  // 0x100 is refused too, because its low byte is 0.
  const std::vector<RepeatRule> unsound = {
      rule(1, 0, 0, 0, 5),  rule(5, 0, 0, 0, 5),  rule(1, 1, 0, 0, 0),  rule(3, 3, 1, 0, 3), rule(3, 7, 1, 1, 3),
      rule(3, 3, 0, 1, 3),  rule(4, 0, 0, 1, 3),  rule(4, 32, 0, 1, 3), rule(6, 0, 0, 0, 3), rule(6, 0, 0, 0x100, 3),
      rule(4, 10, 0, 1, 0),
  };
  for (const auto& r : unsound) {
    EXPECT_FALSE(is_sound_repeat_rule(r)) << "kind " << r.kind.get();
    // Expansion must make the same check itself, before it divides or loops, since callers may
    // pass a rule unchecked.
    EXPECT_TRUE(expand_repeat_dates(r, date(1992, 1, 15), range_from_1991()).dates.empty());
  }
  // All zeros pass here because kind 0 has no date rule; week 6 passes because it means the last
  // one.
  EXPECT_TRUE(is_sound_repeat_rule(rule(0, 0, 0, 0, 0)));
  EXPECT_TRUE(is_sound_repeat_rule(rule(3, 6, 6, 1, 1)));
  EXPECT_TRUE(is_sound_repeat_rule(rule(4, 31, 0, 1, 1)));
}

// The repeat dialog preselects the week of the month and the weekday of the edited date; a monthly series with
// them, started a month before, comes to that very date.
TEST(RepeatRule, TheWeekOfTheMonthOfADateBringsTheSeriesBackToIt) {
  // March 1991 has 31 days, so days 29 to 31 exercise the fifth week. Starting in February with
  // step 1 and span 1 leaves March as the only month tried.
  for (int day = 1; day <= 31; ++day) {
    const DosDate edited = date(1991, 3, day);
    const RepeatRule preselected = rule(kRepeatNthWeekday, GET_WEEKDAY(edited), GET_WEEK_OF_MONTH(edited), 1, 1);
    const RepeatDates copies = expand_repeat_dates(preselected, date(1991, 2, 1), range_from_1991());
    // Stops the test before dates[0] is read from an empty list.
    ASSERT_EQ(copies.dates.size(), 1u) << day;
    EXPECT_EQ(iso_date_text(copies.dates[0]), iso_date_text(edited));
  }
}

}  // namespace
}  // namespace mrv
