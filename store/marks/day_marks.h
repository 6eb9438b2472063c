// Day marks treated as one thing across their days and books: a mark is stored as one record on each day of its
// range (later days flagged as continuations) and titles each day. Two marks of a user may not overlap; deleting
// a mark takes every day's copy and titles each day from the best mark that remains; a new user gets the marks
// of an existing one. DayMarkKind and the current user are always restored before a routine returns.
#pragma once

#include <cstdint>
#include <span>

#include "store/books/book_format.h"
#include "store/base/engine_hooks.h"
#include "store/base/session.h"

namespace mrv {

// The first and last day of a mark: from its first date when the record was read from a book, else its date.
DosDate mark_first_day(const ItemRecord& mark);

struct NewDayMark {
  int owner = 0;
  DosDate first{};
  DosDate last{};
  std::uint16_t kind = kMarkDayMark;  // 0x01 holiday, 0x04 special day, 0x08 multi-day, 0x10 vacation
  bool system_wide = false;
  std::span<const std::uint8_t> description{};
};
// save_day_mark: one record of the mark on every day from first to last in the owner's book, continuations
// flagged, each day offered the mark's title. A system-wide mark (holiday mode only, the manager's password
// proved) goes into every person's book instead, each copy his own, flagged 0x4000. The number of records
// written (a full day is skipped).
int save_day_mark(Session& session, const NewDayMark& mark);

// CHECK_OVERLAP_RULES: the kind bits of a day mark of the user in [first, last] outside the previous range of
// the mark being changed (none when no item is current), 0 when none. Shown to the current user alone.
std::uint16_t CHECK_OVERLAP_RULES(Session& session, int user, const DosDate& first, const DosDate& last,
                                  const DosDate& previous_first, const DosDate& previous_last);

// FIND_DAY_MARK: the stored mark of the mark's range and of a kind it shares with DayMarkKind into out; out is
// left as it is when none is found. True when found.
bool FIND_DAY_MARK(Session& session, const ItemRecord& mark, ItemRecord& out);

// DELETE_DAY_MARK: the mark's copy on every day of its range, in the current user's book or in holiday mode in
// every user's, is deleted; each day is titled by the best mark that remains, with that mark's own kind bits.
void DELETE_DAY_MARK(Session& session, ItemRecord& mark);

// COPY_DAY_MARKS: every day mark of the kind in the source user's book, each over its whole range, into the
// target's book, owned by the target. A mark that does not fit is skipped.
void COPY_DAY_MARKS(Session& session, int source, int target, int kind);

void install_day_mark_hooks(EngineHooks& hooks);

}  // namespace mrv
