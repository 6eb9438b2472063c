// What the Repeat dialog's controls hold, and the repeat rule they make: for each option the rule's kind and
// numbers (the span is the times asked for multiplied by the interval in days or the step in months), and back
// from a stored rule to the controls. A field that is not a number of 1 or more, a day of the month outside 1 to
// 31, or numbers whose span would not fit the rule's 16 bits make no rule: the field is named instead.
#pragma once

#include <string>
#include <variant>

#include "store/dates/dos_date.h"
#include "store/items/repeat_rule.h"

namespace mrv::shell {

struct RepeatFields {
  std::string every_days = "1", days_times = "1";
  bool saturday = false, sunday = false;
  std::string every_weeks = "1", weeks_times = "1";
  bool which_week = true;  // "Which Week", else "Specific Day"
  int week_index = 0;      // FIRST, SECOND, THIRD, FOURTH, LAST
  int weekday_index = 0;   // Monday first, Sunday last
  std::string month_day, every_months = "1", months_times = "1";
  bool twice = false;  // "Repeat Twice", else "Repeat Once"
};

// The start values for an item on `date`: its weekday, its week of the month and its day.
RepeatFields fields_for_date(const DosDate& date);

// The rule of an option (kRepNone: no repeat), or the control number of the first field that makes none.
std::variant<RepeatRule, int> rule_from_fields(int option, const RepeatFields& fields);

// The option and the controls of a stored rule (a kind without a date rule: kRepNone and the fields unchanged).
int option_of_rule(const RepeatRule& rule);
RepeatFields fields_from_rule(const RepeatRule& rule, RepeatFields fields);

}  // namespace mrv::shell
