// The list readers' state within one session: the current day list that the views, the rings and the editor
// share, the header of the day read last, and the views' switches that the readers honour.
#pragma once

#include "store/book_format.h"
#include "store/day_list.h"
#include "store/dos_date.h"

namespace mrv {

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
};

}  // namespace mrv
