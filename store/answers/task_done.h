// Completing and reopening a task. Whoever completes a task accepts it first; the task records who completed
// it and when. The owner's own task with guests goes to every guest again (their answers cleared when it was
// reopened) and each guest who has a copy is told; a guest's copy is rewritten and its owner told.
#pragma once

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

// TOGGLE_ITEM_DONE: the task completed when open, reopened when done.
void TOGGLE_ITEM_DONE(Session& session, ItemRecord& task);

// HAS_OPEN_ITEM_DUE: the current kind's day list of today (read into the current day list) holds an item that
// is not done and is dated today or earlier.
bool HAS_OPEN_ITEM_DUE(Session& session);

// The date a report prints beside a task: the day it was completed when it is done (its second date, kept by
// TOGGLE_ITEM_DONE), else its own day; a done task without a completion date keeps its own day.
inline DosDate task_report_date(const ItemRecord& task) {
  const DosDate done = task.second_date;
  const bool dated = done.day >= 1 && done.day <= 31 && done.month >= 1 && done.month <= 12 && done.year != 0;
  return (task.flags & kItemDone) && dated ? done : task.date;
}

}  // namespace mrv
