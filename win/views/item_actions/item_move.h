// Committing an appointment dragged in a time view to a new day or time: a date in the past is confirmed first;
// the guests (and which of them have information copies) come along; the conflict test excuses every guest and
// room busy only with this meeting's own copies; then the item is replaced by its moved version, whose save is
// tried before the old one goes and which puts the old one back with its guests when it still fails, so the
// meeting never leaves a book. A repeated item moved within its day may take its series along; a copy (Shift)
// leaves the item where it was and saves a new single item. A day mark moves with both its dates.
#pragma once

#include "store/base/session.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"

namespace mrv::views {

struct ItemMove {
  ItemRecord item{};  // the record as the view's list holds it
  DosDate date{};     // where it goes
  HourMinute start = 0;
  int duration = 1;   // quarter hours
  bool copy = false;  // Shift at the release: a new item beside the old one
};

enum class MoveResult { kMoved, kRefused, kPutBack };

// 1548 (the weekly view's, the daily view's drag): kRefused leaves every book as it was.
MoveResult COMMIT_ITEM_MOVE(Session& session, const ItemMove& move);

}  // namespace mrv::views
