/*
 * Turns the texts and choices of the repeat controls into a stored rule and back, and derives
 * start values from a date. On the way in, positive() parses a field, series() multiplies it into
 * an interval and a span, and rule_from_fields() picks the rule's kind or passes on the number of
 * the bad control. The way back divides the span by the interval again. No state is kept between
 * calls.
 */
#include "win/shell/repeat/repeat_fields.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "store/dates/calendar.h"
#include "win/shell/repeat/repeat_controls.h"

namespace mrv::shell {
namespace {

constexpr long kMostInWord = 0xFFFF;
constexpr int kMostMonthStep = 0xFF;  // the rule keeps the month step in a byte

// A whole number of 1 or more, blanks around it allowed.
std::optional<long> positive(const std::string& text) {
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return std::nullopt;
  const std::size_t to = text.find_last_not_of(' ');
  long n = 0;
  for (std::size_t i = from; i <= to; ++i) {
    // Digits alone pass, so a sign, a letter or a blank between digits makes the field bad.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    n = n * 10 + (text[i] - '0');
    // Tested after each digit, so a long row of digits stops before n can overflow.
    if (n > kMostInWord) return std::nullopt;
  }
  if (n < 1) return std::nullopt;
  return n;
}

// The cast drops higher bits silently; callers have to check the range first.
std::uint16_t word(long n) { return static_cast<std::uint16_t>(n); }

// Every so many (days, or months) and how many times: the interval and the span, or the bad field's number.
struct Series {
  long every = 0, span = 0;
  int bad = 0;
};

// The factor turns the field's unit into the rule's: "3" weeks with factor 7 gives 21 days, and
// "4" times gives span 84. The interval is tested first, so it is the one named when both fields
// are bad.
Series series(const std::string& every, int every_id, long factor, long most_every, const std::string& times,
              int times_id) {
  const std::optional<long> n = positive(every);
  if (!n || *n * factor > most_every) return {0, 0, every_id};
  const std::optional<long> t = positive(times);
  if (!t || *t * *n * factor > kMostInWord) return {0, 0, times_id};
  return {*n * factor, *t * *n * factor, 0};
}

}  // namespace

RepeatFields fields_for_date(const DosDate& date) {
  RepeatFields f;
  // Moves Sunday from 0 to 6 and Monday from 1 to 0, the order of the weekday list.
  f.weekday_index = (GET_WEEKDAY(date) + 6) % 7;
  f.week_index = std::clamp(GET_WEEK_OF_MONTH(date) - 1, 0, 4);
  f.month_day = std::to_string(date.day);
  return f;
}

std::variant<RepeatRule, int> rule_from_fields(int option, const RepeatFields& f) {
  RepeatRule rule{};
  switch (option) {
    case kRepDaily: {
      const Series s = series(f.every_days, kRepEveryDays, 1, kMostInWord, f.days_times, kRepDaysTimes);
      if (s.bad) return s.bad;
      rule.kind = kRepeatEveryNDays;
      rule.value = word(s.every);
      rule.span = word(s.span);
      rule.allow_saturday = f.saturday ? 1 : 0;
      rule.allow_sunday = f.sunday ? 1 : 0;
      return rule;
    }
    case kRepWeekly: {
      const Series s = series(f.every_weeks, kRepEveryWeeks, 7, kMostInWord, f.weeks_times, kRepWeeksTimes);
      if (s.bad) return s.bad;
      rule.kind = kRepeatWeekly;
      rule.value = word(s.every);
      rule.span = word(s.span);
      rule.allow_saturday = rule.allow_sunday = 1;
      return rule;
    }
    case kRepMonthly: {
      if (f.which_week) {
        rule.kind = kRepeatNthWeekday;
        rule.value = word(f.weekday_index == 6 ? 0 : f.weekday_index + 1);
        rule.week = word(std::clamp(f.week_index, 0, 4) + 1);
      } else {
        const std::optional<long> day = positive(f.month_day);
        // Tested before the months fields, so a bad day is named first. With Which Week chosen the
        // day is not read at all.
        if (!day || *day > 31) return kRepMonthDay;
        rule.kind = kRepeatMonthDay;
        rule.value = word(*day);
      }
      const Series s = series(f.every_months, kRepEveryMonths, 1, kMostMonthStep, f.months_times, kRepMonthsTimes);
      if (s.bad) return s.bad;
      rule.step = word(s.every);
      rule.span = word(s.span);
      return rule;
    }
    case kRepYearly:
      rule.kind = kRepeatOwnMonthDay;
      rule.step = 12;
      rule.span = word(f.twice ? 24 : 12);
      return rule;
    default: return rule;
  }
}

int option_of_rule(const RepeatRule& rule) {
  switch (rule.kind.get()) {
    case kRepeatEveryNDays: return kRepDaily;
    case kRepeatWeekly: return kRepWeekly;
    case kRepeatNthWeekday:
    case kRepeatMonthDay: return kRepMonthly;
    case kRepeatOwnMonthDay: return kRepYearly;
    default: return kRepNone;
  }
}

RepeatFields fields_from_rule(const RepeatRule& rule, RepeatFields f) {
  const int value = rule.value.get(), span = rule.span.get(), step = rule.step.get() & 0xFF;
  // A stored interval of 0 gives "0" times instead of a division by zero.
  const auto times = [span](int per) { return std::to_string(per ? span / per : 0); };
  switch (rule.kind.get()) {
    case kRepeatEveryNDays:
      f.every_days = std::to_string(value);
      f.days_times = times(value);
      f.saturday = rule.allow_saturday != 0;
      f.sunday = rule.allow_sunday != 0;
      break;
    case kRepeatWeekly:
      f.every_weeks = std::to_string(value / 7);
      f.weeks_times = times(value);
      break;
    case kRepeatNthWeekday:
    case kRepeatMonthDay:
      f.which_week = rule.kind.get() == kRepeatNthWeekday;
      if (f.which_week) {
        f.week_index = std::clamp(static_cast<int>(rule.week.get()) - 1, 0, 4);
        // Reverses the stored numbering, where Sunday is 0 and Monday 1; a value above 6 is held
        // at Saturday.
        f.weekday_index = value == 0 ? 6 : std::clamp(value - 1, 0, 5);
      } else {
        f.month_day = std::to_string(value);
      }
      f.every_months = std::to_string(step);
      f.months_times = times(step);
      break;
    case kRepeatOwnMonthDay: f.twice = span == 24; break;
    default: break;
  }
  return f;
}

}  // namespace mrv::shell
