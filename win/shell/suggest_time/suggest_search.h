// What the Suggest Appointment Time dialog walks through, apart from its window: the search window the user set
// (first and latest date, daily start, latest end, duration, the weekend days allowed), where the next search
// starts (the earliest date and start, moved by Next and Back), and the suggestion found last. Each search is the
// engine's free-time search over the edited item's guests; a suggestion on a weekend day not allowed is stepped
// over in the direction the user went. A search that runs out says so and starts over at the first date.
#pragma once

#include <functional>
#include <optional>

#include "store/dates/dos_date.h"
#include "store/schedule/free_time.h"

namespace mrv::shell {

// The directions of the dialog's search and step messages.
inline constexpr int kSearchNew = 0, kSearchBack = 33, kSearchNext = 34;

class SuggestSearch {
 public:
  using Search = std::function<std::optional<FreeTime>(const FreeTimeRequest&)>;

  // How a search or step ended: a suggestion to show, or the search over and started again (kConflict with
  // "Conflict exists for this selection. ", kStartedOver without a word).
  enum class Outcome { kShown, kConflict, kStartedOver };

  // The start values: today to a week on, 09:00 to 17:00, 0:30.
  SuggestSearch(const DosDate& today, Search search);

  // The fields as the user set them; each also makes the next press a new search.
  void set_first_date(const DosDate& date);   // a latest date before it follows it
  void set_latest_date(const DosDate& date);  // never before the first date
  void set_daily_start(HourMinute time);      // a latest end before it becomes the start plus 0:15
  void set_latest_end(HourMinute time);       // likewise
  void set_duration(HourMinute duration);
  void set_weekend(bool saturday, bool sunday);

  // The buttons: a new search while fresh, else the next free time or a day back.
  Outcome press_next();
  Outcome press_back();
  // Message 1059: a search from the earliest date and start in a direction.
  Outcome search(int direction);
  // Message 1061: the earliest date and start moved from the suggestion, then a search.
  Outcome step(int direction);
  // Message 1074: back to the first date at the daily start, no suggestion, the next press a new search.
  void reset();

  // The wanted length in quarter hours; OK books the same length.
  int length() const { return duration_quarters(duration_); }

  const DosDate& first_date() const { return first_date_; }
  const DosDate& latest_date() const { return latest_date_; }
  const DosDate& earliest_date() const { return earliest_date_; }
  HourMinute earliest_start() const { return earliest_start_; }
  HourMinute daily_start() const { return daily_start_; }
  HourMinute latest_end() const { return latest_end_; }
  HourMinute duration() const { return duration_; }
  bool fresh() const { return fresh_; }
  const std::optional<FreeTime>& suggestion() const { return suggestion_; }

 private:
  bool allowed(const DosDate& date) const;
  // One move of the search: the outcome when the search is over.
  std::optional<Outcome> move(int direction, bool from_suggestion);
  Outcome over(Outcome outcome);

  Search search_;
  DosDate first_date_{}, latest_date_{}, earliest_date_{};
  HourMinute daily_start_, earliest_start_, latest_end_, duration_;
  bool saturday_ = false, sunday_ = false;
  bool fresh_ = true;
  std::optional<FreeTime> suggestion_, previous_;
};

}  // namespace mrv::shell
