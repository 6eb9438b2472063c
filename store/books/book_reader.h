// The list readers of the item books: one day's run into a day list, the days of a range, the day marks of a
// range, the list of a kind that the views show, the items that the activity list names, and the busy items of
// several users on one day. Every reader opens the book for its own work and closes it again.
//
// A day whose header claims more than 47 items or more than 12 blocks, or whose run does not lie inside the
// file, is skipped and reported once (run the rebuild); readers never write, so such a day is left for
// maintenance. A record is listed only when it is live, "W1", validly dated and owned.
#pragma once

#include <cstdint>

#include "store/books/book_file.h"
#include "store/books/book_format.h"
#include "store/books/day_list.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// The list readers' filter options; the default filters nothing out.
struct LoadFilter {
  std::uint16_t any_flags = 0;       // one of these flag bits must be set (0: no test)
  std::uint16_t any_flags_also = 0;  // a second such set
  std::uint16_t no_flags = 0;        // these flag bits must all be clear
  std::uint16_t any_mark_kind = 0;   // one of these day-mark kind bits must be set (0: no test)
  bool accept_all = false;           // no filtering: every live record, done tasks of past days too

  bool passes(const ItemRecord& record) const;
};

// What READ_DAY_BLOCKS takes besides the book and the day.
struct DayRead {
  HourMinute from_time = 0;  // records that start earlier are left out
  int maximum = kMaxDayItems;
  LoadFilter filter;
  bool without_done_tasks = false;       // task days before the selected date
};

struct DayReadResult {
  int taken = 0;
  bool damaged = false;
};

// READ_DAY_BLOCKS: the day's live records into the list in display order, until the list holds the maximum;
// while a day-mark kind is edited, of the day's continuation copies only the first. The day's header goes to
// the session's header buffer.
DayReadResult READ_DAY_BLOCKS(const BookFile& book, std::uint16_t first_block, const DayRead& read, DayList& list);

// Puts a copy of a record into the list at its display place (the rules of every reader): a task whose
// ordering byte is '9' only on the selected date (or with the all-tasks option); overlap mark cleared, the
// task hour 0; appointments, e-notes and open tasks behind every record that is earlier or starts no later;
// a task that is not open behind every open task and every task whose ordering byte is no later. The copy,
// or null when it was not taken or the list is full.
ItemRecord* insert_in_display_order(Session& session, DayList& list, const ItemRecord& record, int item_kind);

// LOAD_ITEMS_IN_RANGE: the days from first to last (each day with a block, up to entry 1022) of the user's
// book of the kind, until the list holds the maximum. Task days before the selected date leave done tasks
// out. Without append the list is reset first. The number of records in the list.
int LOAD_ITEMS_IN_RANGE(Session& session, DayList& list, int item_kind, int user, const DosDate& first,
                        const DosDate& last, const DayRead& read, bool append = false);

// LOAD_DAY_MARKS_IN_RANGE: the day marks of the current day-mark kind in the appointment book, each listed
// once (the walk jumps behind the last day of the mark it loaded); system-wide marks in holiday mode alone.
int LOAD_DAY_MARKS_IN_RANGE(Session& session, DayList& list, int user, const DosDate& first, const DosDate& last,
                            const DayRead& read, bool append = false);

// LOAD_ITEM_LIST: the list that a view shows of a kind from a date: the activity list's items for a kind
// with the new-items bit; the day marks while a day-mark kind is edited; the date alone for kind 3, in
// single-day mode and for tasks (unless the list view asks for their range); otherwise the look-ahead range
// (tasks TaskLookahead days, starting TaskLookBehind days back, in the DOS client from one month back to seven
// days ahead; appointments 30, e-notes 7, both the date
// alone with the look-ahead option off). At most 47 records. Resets the single-day switch.
int LOAD_ITEM_LIST(Session& session, DayList& list, int user, const DosDate& date, int count, int kind,
                   const LoadFilter& filter = {});

// LOAD_CURRENT_DAY_LIST: the current user's current kind into the current day list (at most 96 asked, 47
// held), remembered as read for the date.
int LOAD_CURRENT_DAY_LIST(Session& session, const DosDate& date);
inline int READ_DAY(Session& session, const DosDate& date) { return LOAD_CURRENT_DAY_LIST(session, date); }
inline int READ_DAY_INTO_LIST(Session& session, const DosDate& date) { return LOAD_CURRENT_DAY_LIST(session, date); }

// LOAD_ACTIVITY_ITEMS: the live records that the user's activity list of the current kind names (at most 47
// nodes), each found by owner and description offset on its node's date.
int LOAD_ACTIVITY_ITEMS(Session& session, DayList& list, int user, int maximum);

// LOAD_DAY_ITEMS: the busy records of the users of the set (users in use) on the date that touch the window
// [start, end]: not declined, not a notice, not an FYI copy, not a special-day mark; each with the user whose
// book it came from at offset 4. A resource's window is the whole day under the whole-day option. With
// first_only each user gives at most one record. The list is reset first.
struct DayItemsWindow {
  HourMinute start = 0;
  HourMinute end = make_hour_minute(23, 45);
  int maximum = kMaxDayItems;
  bool first_only = false;
};
int LOAD_DAY_ITEMS(Session& session, DayList& list, const UserSet& users, const DosDate& date,
                   const DayItemsWindow& window);
int LOAD_DAY_ITEMS(Session& session, DayList& list, int user, const DosDate& date, const DayItemsWindow& window);

}  // namespace mrv
