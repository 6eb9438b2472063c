#include "store/items/repeat_rule.h"

#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"

namespace mrv {

namespace {

int month_step(const RepeatRule& rule) { return rule.step.get() & 0xFF; }

// The month moved on by the step; a step above 12 carries whole years.
void advance_months(DosDate& date, int step) {
  int month = date.month + step;
  int year = date.year.get();
  while (month > 12) {
    month -= 12;
    ++year;
  }
  date.month = static_cast<std::uint8_t>(month);
  date.year = static_cast<std::uint16_t>(year);
}

void by_days(const RepeatRule& rule, DosDate date, const InstalledRange& range, RepeatDates& out) {
  // The span in days makes span / N copies; a refused weekend candidate does not count, so the series keeps
  // its number of copies and runs on past its span.
  const int interval = rule.value.get();
  const std::size_t copies = static_cast<std::size_t>(rule.span.get() / interval);
  int since_candidate = 0;
  while (out.dates.size() < copies) {
    INCREMENT_DATE(date);
    if (!IS_VALID_DATE(range, date)) {
      out.beyond_range = date;
      return;
    }
    if (++since_candidate < interval) continue;
    since_candidate = 0;
    const int weekday = GET_WEEKDAY(date);
    if (weekday == 6 && rule.allow_saturday == 0) continue;
    if (weekday == 0 && rule.allow_sunday == 0) continue;
    out.dates.push_back(date);
  }
}

// The day of the month of the rule's weekday in the given week (above 5: the last); a fifth week the month
// lacks gives the fourth, or 0 with `skip_missing`.
int nth_weekday(const RepeatRule& rule, const DosDate& month, bool skip_missing) {
  const int length = GET_DAYS_IN_MONTH(month);
  DosDate first_of_month = month;
  first_of_month.day = 1;
  const int w = GET_WEEKDAY(first_of_month);
  const int d = rule.value.get();
  const int first = d + (d < w ? 8 : 1) - w;
  const int week = rule.week.get();
  if (week > 5) return first + 28 <= length ? first + 28 : first + 21;
  const int day = first + 7 * (week - 1);
  if (day <= length) return day;
  return skip_missing ? 0 : day - 7;
}

template <typename DayOf>
void by_months(const RepeatRule& rule, DosDate date, const InstalledRange& range, DayOf day_of,
               RepeatDates& out) {
  const int step = month_step(rule);
  for (int c = 1; c <= rule.span.get(); c += step) {
    advance_months(date, step);
    const int day = day_of(date);
    if (day == 0) continue;
    DosDate copy = date;
    copy.day = static_cast<std::uint8_t>(day);
    if (!IS_VALID_DATE(range, copy)) {
      out.beyond_range = copy;
      return;
    }
    out.dates.push_back(copy);
  }
}

}  // namespace

bool has_date_rule(int kind) {
  switch (kind) {
    case kRepeatEveryNDays:
    case kRepeatNthWeekday:
    case kRepeatMonthDay:
    case kRepeatWeekly:
    case kRepeatOwnMonthDay:
      return true;
    default:
      return false;
  }
}

bool is_sound_repeat_rule(const RepeatRule& rule) {
  const int kind = rule.kind.get();
  if (!has_date_rule(kind)) return true;
  if (rule.span.get() == 0) return false;
  if (kind == kRepeatEveryNDays || kind == kRepeatWeekly) return rule.value.get() != 0;
  if (month_step(rule) == 0) return false;
  if (kind == kRepeatNthWeekday) return rule.value.get() <= 6 && rule.week.get() != 0;
  if (kind == kRepeatMonthDay) return rule.value.get() >= 1 && rule.value.get() <= 31;
  return true;
}

RepeatDates expand_repeat_dates(const RepeatRule& rule, const DosDate& first, const InstalledRange& range,
                                ClientFlavour flavour) {
  RepeatDates out;
  if (!is_sound_repeat_rule(rule)) return out;
  // The month rules pick their own day; start them on the 1st so a month change never meets a missing day.
  DosDate month = first;
  month.day = 1;
  switch (rule.kind.get()) {
    case kRepeatEveryNDays:
    case kRepeatWeekly:
      by_days(rule, first, range, out);
      break;
    case kRepeatNthWeekday:
      by_months(rule, month, range, [&](const DosDate& m) { return nth_weekday(rule, m, flavour == ClientFlavour::kDos); }, out);
      break;
    case kRepeatMonthDay:
    case kRepeatOwnMonthDay: {
      const int wanted = rule.kind.get() == kRepeatMonthDay ? rule.value.get() : first.day;
      by_months(rule, month, range,
                [&](const DosDate& m) { return wanted <= GET_DAYS_IN_MONTH(m) ? wanted : 0; }, out);
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace mrv
