// The repeat request of the repeat dialog and the dates of the copies it asks for. The expander only computes
// dates; saving the copies is the driver's job.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/common/le.h"
#include "store/base/client_flavour.h"
#include "store/dates/dos_date.h"
#include "store/dates/installed_range.h"

namespace mrv {

// The repeat kinds by their stored numbers.
enum RepeatKind : int {
  kRepeatNone = 0,
  kRepeatEveryNDays = 1,
  kRepeatNthWeekday = 3,
  kRepeatMonthDay = 4,
  kRepeatWeekly = 5,
  kRepeatOwnMonthDay = 6,
};

struct RepeatRule {
  le16 kind;
  le16 value;      // kinds 1 and 5: the interval in days; kind 4: the day of the month; kind 3: the weekday
  le16 week;       // kind 3: the week of the month, 1 to 5; above 5 the last
  le16 step;       // kinds 3, 4 and 6: the step in months (low byte)
  le16 span;       // what the series covers: kinds 1 and 5 in days, kinds 3, 4 and 6 in months
  std::uint8_t allow_saturday;
  std::uint8_t allow_sunday;
};
static_assert(sizeof(RepeatRule) == 12);

// A rule whose numbers would loop or make impossible dates: an interval, step, count or week of 0, a weekday
// above 6, a day of the month outside 1 to 31. Kinds without a date rule are not refused here.
bool is_sound_repeat_rule(const RepeatRule& rule);

// True for the kinds that have a date rule (1, 3, 4, 5, 6).
bool has_date_rule(int kind);

struct RepeatDates {
  std::vector<DosDate> dates;            // the copies' dates, in order, the first item's own date not among them
  std::optional<DosDate> beyond_range;   // the first date outside the installed range, which ended the series
};

// The occurrence dates after the first item's date. A sound rule is expected; an unsound one or a kind without
// a date rule gives no dates. A month without the rule's n-th weekday takes the weekday a week earlier, except in
// the DOS client, which skips that month.
RepeatDates expand_repeat_dates(const RepeatRule& rule, const DosDate& first, const InstalledRange& range,
                                ClientFlavour flavour = ClientFlavour::kWindows);

}  // namespace mrv
