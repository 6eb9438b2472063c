/*
 * Walks through free times between two dates, one suggestion per button press, with the free-time
 * lookup passed in as a function. The first date and daily start mark where the walk begins; the
 * earliest date and start are its moving position. Changing a date, a time or the duration marks
 * the search as fresh, so the next press looks from the present position instead of stepping on. A
 * step moves the position and then searches, and running out of range resets everything to the
 * beginning.
 */
#include "win/shell/suggest_time/suggest_search.h"

#include <algorithm>
#include <utility>

#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/time_rounding.h"

namespace mrv::shell {
namespace {

constexpr HourMinute kEndOfDay = make_hour_minute(24, 0);

// 10:00 is slot 40 and gives slot 41, 10:15. The cap keeps 24:00 from going past the end of the
// day.
HourMinute quarter_after(HourMinute time) { return std::min(slot_time(TIME_TO_SLOT(time) + 1), kEndOfDay); }

}  // namespace

SuggestSearch::SuggestSearch(const DosDate& today, Search search)
    : search_(std::move(search)),
      first_date_(today),
      latest_date_(today),
      earliest_date_(today),
      daily_start_(make_hour_minute(9, 0)),
      earliest_start_(make_hour_minute(9, 0)),
      latest_end_(make_hour_minute(17, 0)),
      duration_(make_hour_minute(0, 30)) {
  // ADD_DAYS changes its argument in place, so the week is added here, after the date has been set
  // to today.
  ADD_DAYS(latest_date_, 7);
}

void SuggestSearch::set_first_date(const DosDate& date) {
  first_date_ = earliest_date_ = date;
  if (COMPARE_DATES(latest_date_, CompareMode::kBefore, first_date_)) latest_date_ = first_date_;
  fresh_ = true;
}

// A date before the position is raised to it. The day reached so far also becomes the first date,
// so going back stops there from now on.
void SuggestSearch::set_latest_date(const DosDate& date) {
  latest_date_ = COMPARE_DATES(date, CompareMode::kBefore, earliest_date_) ? earliest_date_ : date;
  first_date_ = earliest_date_;
  fresh_ = true;
}

void SuggestSearch::set_daily_start(HourMinute time) {
  daily_start_ = earliest_start_ = time;
  if (latest_end_ < earliest_start_) latest_end_ = quarter_after(earliest_start_);
  fresh_ = true;
}

// As with the latest date, the position becomes the new beginning: the start time reached so far
// is now the daily start.
void SuggestSearch::set_latest_end(HourMinute time) {
  latest_end_ = time < earliest_start_ ? quarter_after(earliest_start_) : time;
  daily_start_ = earliest_start_;
  fresh_ = true;
}

void SuggestSearch::set_duration(HourMinute duration) {
  duration_ = duration;
  fresh_ = true;
}

// Does not mark the search as fresh: the next press goes on from the suggestion shown, with the
// new weekend rule.
void SuggestSearch::set_weekend(bool saturday, bool sunday) {
  saturday_ = saturday;
  sunday_ = sunday;
}

SuggestSearch::Outcome SuggestSearch::press_next() {
  return fresh_ ? search(kSearchNew) : step(kSearchNext);
}

SuggestSearch::Outcome SuggestSearch::press_back() {
  return fresh_ ? search(kSearchNew) : step(kSearchBack);
}

bool SuggestSearch::allowed(const DosDate& date) const {
  // Weekdays count from 0 for Sunday to 6 for Saturday.
  const int weekday = GET_WEEKDAY(date);
  return !(weekday == 6 && !saturday_) && !(weekday == 0 && !sunday_);
}

SuggestSearch::Outcome SuggestSearch::over(Outcome outcome) {
  reset();
  return outcome;
}

void SuggestSearch::reset() {
  earliest_date_ = first_date_;
  earliest_start_ = daily_start_;
  suggestion_.reset();
  fresh_ = true;
}

// Moves the position without searching. An outcome means the range is used up and the search has
// been reset; nothing means the caller may search.
std::optional<SuggestSearch::Outcome> SuggestSearch::move(int direction, bool from_suggestion) {
  // The lookup may have found a time later than the position, so a step starts from what was
  // found.
  if (from_suggestion && suggestion_) {
    earliest_date_ = suggestion_->date;
    earliest_start_ = suggestion_->time;
  }
  if (direction == kSearchBack) {
    // Back goes by whole days, not quarter hours, and starts the day before at its daily start.
    DECREMENT_DATE(earliest_date_);
    earliest_start_ = daily_start_;
    if (COMPARE_DATES(earliest_date_, CompareMode::kBefore, first_date_)) return over(Outcome::kStartedOver);
    return std::nullopt;
  }
  earliest_start_ = quarter_after(earliest_start_);
  // With a latest end of 17:00, a step from 16:45 reaches 17:00 and goes on to the next day's
  // daily start.
  if (earliest_start_ >= latest_end_) {
    INCREMENT_DATE(earliest_date_);
    earliest_start_ = daily_start_;
  }
  if (COMPARE_DATES(earliest_date_, CompareMode::kAfter, latest_date_) ||
      (earliest_date_ == latest_date_ && earliest_start_ >= latest_end_))
    return over(Outcome::kConflict);
  return std::nullopt;
}

SuggestSearch::Outcome SuggestSearch::step(int direction) {
  if (const std::optional<Outcome> end = move(direction, true)) return *end;
  return search(direction);
}

SuggestSearch::Outcome SuggestSearch::search(int direction) {
  for (;;) {
    // The old suggestion is kept for the comparison below, and none is left standing while the
    // lookup runs.
    previous_ = std::exchange(suggestion_, std::nullopt);
    FreeTimeRequest request;
    request.from = earliest_date_;
    request.first_start = earliest_start_;
    request.to = latest_date_;
    request.latest_end = latest_end_;
    request.length = length();
    request.daily_start = daily_start_;
    const std::optional<FreeTime> found = search_(request);
    if (!found) return over(Outcome::kConflict);
    fresh_ = false;
    // A forward step that finds the same time again has made no progress, so it ends the search.
    if (direction == kSearchNext && previous_ && previous_->date == found->date && previous_->time == found->time)
      return over(Outcome::kConflict);
    suggestion_ = found;
    if (allowed(found->date)) return Outcome::kShown;
    // A weekend day not allowed: on to the next day, or a day further back than this search began. Every
    // later time of that day falls on it too, so the day is passed whole.
    if (direction == kSearchBack) {
      // The step must not start from the suggestion. If Friday is full and Saturday is refused,
      // going back from Saturday would search from Friday and find Saturday again, without end.
      if (const std::optional<Outcome> end = move(kSearchBack, false)) return *end;
    } else {
      direction = kSearchNext;
      earliest_date_ = found->date;
      // Put at the latest end, the position is past the limit after one more quarter, so move goes
      // to the next day. This holds for 24:00 too, where the cap gives an equal time.
      earliest_start_ = latest_end_;
      if (const std::optional<Outcome> end = move(kSearchNext, false)) return *end;
    }
  }
}

}  // namespace mrv::shell
