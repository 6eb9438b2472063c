// The list readers' state within one session: the current day list that the views, the rings and the editor
// share, the header of the day read last, and the views' switches that the readers honour.
#pragma once

#include <array>
#include <cstdint>

#include "platform/common/le.h"
#include "store/books/book_format.h"
#include "store/books/day_list.h"
#include "store/dates/dos_date.h"

namespace mrv {

// One day of the month's title table.
struct MonthTitleRow {
  std::uint8_t title[20];
  le16 flags;
};
static_assert(sizeof(MonthTitleRow) == 22);

struct DayListState {
  DayList current;          // the current day list
  DayHeader header{};       // the DayHeader of the day read last (item count, busy map, title)
  bool single_day_load = false;  // SingleDayLoad: the list readers read the given day alone
  bool stale = true;             // DayListStale: the current day list must be read again
  DosDate last_date{};           // the date the current day list was read for
  bool all_tasks = false;        // the views' all-tasks option
  bool task_range = false;       // the list view asks the task list for its look-ahead range
  int task_look_ahead = 7;       // "TaskLookahead" days
  int task_look_behind = 30;     // "TaskLookBehind" days
  std::array<MonthTitleRow, 31> month_titles{};  // the month's day titles, day 1 first
  bool new_items_form = false;   // the lists show the new-items form
};

}  // namespace mrv
