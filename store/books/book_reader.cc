/*
 * Loads items from the books into a DayList in display order. LOAD_ITEM_LIST turns a kind and a
 * date into a span of days and passes it to the item or day-mark loader, or goes to the activity
 * loader for new items. The two span loaders walk the day index and let READ_DAY_BLOCKS filter
 * each day's slots. LOAD_DAY_ITEMS goes its own way and gathers what occupies one or more users in
 * a time window. All paths place records through insert_in_display_order, and the session's
 * selected date, day-mark kind and list state steer the outcome.
 */
#include "store/books/book_reader.h"

#include <algorithm>

#include "store/users/activity_queue.h"
#include "store/base/bitmap.h"
#include "store/books/busy_map.h"
#include "store/dates/dates.h"
#include "store/books/day_index.h"
#include "store/dates/day_number.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

constexpr std::uint8_t kAlwaysLastTask = '9';  // a task ordering byte that lists the task on its own day only
constexpr int kAppointmentLookAhead = 30;
constexpr int kENoteLookAhead = 7;
constexpr int kDosTaskLookAhead = 7;

HourMinute start_of(const ItemRecord& record) { return make_hour_minute(record.start_hour, record.start_minute); }

bool is_task_kind(int item_kind) { return (item_kind & ~kNewItemsBit) == kTasks; }

DosDate today(const Session& session) { return session.clock.now().date; }

// A task is open while it is not done and is dated today or earlier.
bool is_open_task(const ItemRecord& record, const DosDate& today_date) {
  return !(record.flags & kItemDone) && COMPARE_DATES(record.date, CompareMode::kAtMost, today_date);
}

// The loaders here put a slot's record through this test before using it. A record without the
// "W1" mark is skipped, not upgraded.
bool listable(const Session& session, const ItemRecord& record) {
  return !record.is_deleted() && record.has_layout("W1") && record.owner != 0 &&
         IS_VALID_DATE(session.range, record.date);
}

}  // namespace

// All conditions must hold, but within one mask a single bit is enough, and a zero mask asks
// nothing. Two "any" masks allow a demand for two bits at once: 0x0040 in one and 0x4000 in the
// other pass only a system-wide day mark.
bool LoadFilter::passes(const ItemRecord& record) const {
  if (accept_all) return true;
  const std::uint16_t flags = record.flags;
  if (any_flags && !(flags & any_flags)) return false;
  if (any_flags_also && !(flags & any_flags_also)) return false;
  if (flags & no_flags) return false;
  return !any_mark_kind || (record.mark_kind & any_mark_kind);
}

// Returns the placed record inside the list, or null when the task is held back or the list gives
// no place. Callers that count items must therefore test the result.
ItemRecord* insert_in_display_order(Session& session, DayList& list, const ItemRecord& record, int item_kind) {
  const bool tasks = is_task_kind(item_kind);
  if (tasks && record.start_minute == kAlwaysLastTask && !session.day_list.all_tasks &&
      !(record.date == session.client.selected_date))
    return nullptr;
  ItemRecord copy = record;
  copy.flags &= static_cast<std::uint16_t>(~kItemOverlaps);
  // This must come before the search: with the hour at 0, tasks compare by their ordering byte
  // alone.
  if (tasks) copy.start_hour = 0;
  const DosDate today_date = today(session);
  int position = 0;
  if (tasks && !is_open_task(copy, today_date)) {
    // Passes all open tasks, then the others up to and including an equal ordering byte. With an
    // open '5' and closed '1' and '3' in the list, a closed '2' lands at position 2 and a second
    // closed '3' at position 3.
    while (position < list.size() &&
           (is_open_task(list[position], today_date) || list[position].start_minute <= copy.start_minute))
      ++position;
  } else {
    // Open tasks stand before the others, so an open task passes open tasks only.
    while (position < list.size()) {
      const ItemRecord& r = list[position];
      if (tasks && !is_open_task(r, today_date)) break;
      // Items of earlier days are passed whatever their hour. With day 1 at 14:00 and day 2 at
      // 9:00 listed, day 2 at 8:00 goes between them. Equal starts keep the order of loading.
      if (!COMPARE_DATES(r.date, CompareMode::kBefore, copy.date) && start_of(r) > start_of(copy)) break;
      ++position;
    }
  }
  ItemRecord* placed = list.insert(position, copy);
  if (placed) NORMALIZE_ITEM_RECORD(*placed, item_kind);
  return placed;
}

// Adds one day's matching items to the list without emptying it first. On damage the list keeps
// what it already held, and reporting is left to the caller.
DayReadResult READ_DAY_BLOCKS(const BookFile& book, std::uint16_t first_block, const DayRead& read, DayList& list) {
  Session& session = book.session();
  DayReadResult result;
  auto header = book.read_header(first_block);
  if (!header) {
    result.damaged = true;
    return result;
  }
  // Stored before the counts are checked, so the session holds the header read last even when that
  // day is empty or damaged.
  session.day_list.header = *header;
  const int items = header->item_count;
  if (items > kMaxDayItems || header->block_count > kMaxDayBlocks) result.damaged = true;
  if (items == 0 || result.damaged) return result;
  auto run = book.read_run(first_block);
  if (!run) {
    result.damaged = true;
    return result;
  }
  bool continuation_taken = false;
  for (std::uint32_t at : run->slot_offsets()) {
    // The limit is compared with the whole list, so the days of a span share it.
    if (list.size() >= read.maximum || list.full()) break;
    ItemRecord record = run->slot_at(at).record;
    if (!listable(session, record) || !read.filter.passes(record)) continue;
    read_copy_alarm(record, book.user());
    // The date plays no part here: the earliest time applies anew on each day of a span.
    if (start_of(record) < read.from_time) continue;
    if (read.without_done_tasks && !read.filter.accept_all && (record.flags & kItemDone)) continue;
    // While a day-mark kind is set, a day gives at most one continuation record. The flag is
    // local, so the next day starts afresh.
    if (session.edit.day_mark_kind != 0 && (record.flags & kItemContinuation)) {
      if (continuation_taken) continue;
      continuation_taken = true;
    }
    if (insert_in_display_order(session, list, record, book.item_kind())) ++result.taken;
  }
  return result;
}

namespace {

// The index entries from first to last date, cut to the days of the book.
struct DaySpan {
  int first;
  int last;
};
DaySpan day_span(const Session& session, const DosDate& first, const DosDate& last) {
  // The cut keeps entry 1023, the head of the free chain, from being read as a day. A first day
  // behind the last makes the loops run zero times.
  return {GET_DAY_INDEX(session.range, first), std::min(GET_DAY_INDEX(session.range, last), kLastDayEntry)};
}

}  // namespace

// The result is the size of the whole list, which with append includes the items loaded earlier. A
// book that can't be opened adds nothing.
int LOAD_ITEMS_IN_RANGE(Session& session, DayList& list, int item_kind, int user, const DosDate& first,
                        const DosDate& last, const DayRead& read, bool append) {
  if (!append) list.reset();
  BookFile book(session, user, item_kind);
  if (!book) return list.size();
  const DaySpan span = day_span(session, first, last);
  const int selected_day = GET_DAY_INDEX(session.range, session.client.selected_date);
  for (int day = span.first; day <= span.last && list.size() < read.maximum && !list.full(); ++day) {
    const std::uint16_t block = book.day_block(day);
    if (block == kNoBlock) continue;
    DayRead day_read = read;
    // Replaces the caller's setting for each day: done tasks drop out before the selected day and
    // stay from that day on. A filter that accepts all overrides this.
    day_read.without_done_tasks = is_task_kind(item_kind) && day < selected_day;
    if (READ_DAY_BLOCKS(book, block, day_read, list).damaged) report_damaged_book(session, book.path());
  }
  return list.size();
}

int LOAD_DAY_MARKS_IN_RANGE(Session& session, DayList& list, int user, const DosDate& first, const DosDate& last,
                            const DayRead& read, bool append) {
  if (!append) list.reset();
  BookFile book(session, user, kAppointments);
  if (!book) return list.size();
  DayRead marks = read;
  // Left on, accept_all would let every record past the masks set below.
  marks.filter.accept_all = false;
  marks.filter.any_flags = kItemDayMark;
  marks.filter.any_mark_kind = static_cast<std::uint16_t>(session.edit.day_mark_kind);
  // Holiday mode lists only system-wide marks, the normal mode only the others.
  if (session.client.holiday_mode) marks.filter.any_flags_also = kItemSystemWide;
  else marks.filter.no_flags |= kItemSystemWide;
  const DaySpan span = day_span(session, first, last);
  for (int day = span.first; day <= span.last && list.size() < read.maximum && !list.full(); ++day) {
    const std::uint16_t block = book.day_block(day);
    if (block == kNoBlock) continue;
    // Noted before the read, so that a day that adds nothing does not skip ahead by the mark of an
    // earlier day.
    const int copies = list.copies();
    if (READ_DAY_BLOCKS(book, block, marks, list).damaged) report_damaged_book(session, book.path());
    // A mark that spans several days is listed once: go on behind the last day of the mark loaded last.
    if (list.copies() > copies) day = std::max(day, GET_DAY_INDEX(session.range, list.last_copy().second_date));
  }
  return list.size();
}

namespace {

DosDate moved(DosDate date, int days) {
  if (days >= 0) ADD_DAYS(date, days);
  else SUBTRACT_DAYS(date, -days);
  return date;
}

// A date before the range start counts from the start.
// The DOS client's task list reaches back one month, the day kept: a February day above 28 gives 31 January,
// a day beyond a shorter month its last day.
DosDate month_before(const DosDate& date) {
  // 15 January 1995 gives 15 December 1994, and 31 May gives 30 April.
  int month = date.month - 1, year = date.year;
  if (month == 0) {
    month = 12;
    --year;
  }
  if (month == 2 && date.day > 28) return DosDate{31, 1, static_cast<std::uint16_t>(year)};
  DosDate before{1, static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
  before.day = static_cast<std::uint8_t>(std::min<int>(date.day, GET_DAYS_IN_MONTH(before)));
  return before;
}

DosDate clamp_to_range(const Session& session, const DosDate& date) {
  return COMPARE_DATES(date, CompareMode::kBefore, session.range.start) ? session.range.start : date;
}

}  // namespace

int LOAD_ITEM_LIST(Session& session, DayList& list, int user, const DosDate& date, int count, int kind,
                   const LoadFilter& filter) {
  DayListState& state = session.day_list;
  // The single-day request holds for one load: it is read and cleared before any return, so it
  // can't leak into the next call.
  const bool single_day = state.single_day_load;
  state.single_day_load = false;
  DayRead read;
  read.maximum = std::min(count, kMaxDayItems);
  read.filter = filter;
  // New items come from the user's activity entries; the date and the filter given here have no
  // effect on them.
  if (kind & kNewItemsBit) return LOAD_ACTIVITY_ITEMS(session, list, user, read.maximum);
  const int base_kind = kind & ~kNewItemsBit;
  if (base_kind == kAppointments && session.edit.day_mark_kind != 0) {
    const DosDate last = single_day ? date : moved(GET_RANGE_END(session.range), -1);
    return LOAD_DAY_MARKS_IN_RANGE(session, list, user, date, last, read);
  }
  // Without a rule below, the span stays the one day asked for.
  DosDate first = date, last = date;
  const bool look_ahead_off = (session.intl.intl_flags & kIntlLookAheadOff) != 0;
  // Tasks do not heed the look-ahead switch, only task_range. Just the start is clamped here, as
  // day_span cuts the end.
  if (base_kind == kTasks) {
    if (!single_day && state.task_range && session.flavour == ClientFlavour::kDos) {
      first = clamp_to_range(session, month_before(date));
      last = moved(date, kDosTaskLookAhead);
    } else if (!single_day && state.task_range) {
      first = clamp_to_range(session, moved(date, -state.task_look_behind));
      last = moved(date, state.task_look_ahead);
    }
  } else if (base_kind == kAppointments && !single_day && !look_ahead_off) {
    last = moved(date, kAppointmentLookAhead);
  } else if (base_kind == kENotes && !single_day && !look_ahead_off) {
    last = moved(date, kENoteLookAhead);
  }
  return LOAD_ITEMS_IN_RANGE(session, list, base_kind, user, first, last, read);
}

// The 96 asked for is cut to 47 by LOAD_ITEM_LIST. The list counts as fresh afterwards even when
// nothing was found.
int LOAD_CURRENT_DAY_LIST(Session& session, const DosDate& date) {
  DayListState& state = session.day_list;
  const int n = LOAD_ITEM_LIST(session, state.current, session.client.current_user, date, 96,
                               session.client.item_kind);
  state.last_date = date;
  state.stale = false;
  return n;
}

int LOAD_ACTIVITY_ITEMS(Session& session, DayList& list, int user, int maximum) {
  list.reset();
  // The book is chosen by the session's item kind, not by an argument, so that must be set before
  // the call.
  const int kind = session.client.item_kind & ~kNewItemsBit;
  std::vector<ActivityNode> nodes;
  ActivityNode node;
  std::uint32_t position = 0;
  for (int more = GET_FIRST_ACTIVITY(session, user, node, position); more && nodes.size() < kMaxDayItems;
       more = GET_NEXT_ACTIVITY(session, user, node, position))
    nodes.push_back(node);
  maximum = std::min(maximum, kMaxDayItems);
  for (const ActivityNode& node : nodes) {
    if (list.size() >= maximum || list.full()) break;
    auto day = book_day_of(session.range, node.date);
    if (!day) continue;
    BookFile book(session, user, kind);
    // Each entry opens the same user's book of the same kind, so the remaining entries are given
    // up too.
    if (!book) break;
    const std::uint16_t block = book.day_block(*day);
    if (block == kNoBlock) continue;
    auto run = book.read_run(block);
    if (!run) {
      report_damaged_book(session, book.path());
      continue;
    }
    for (std::uint32_t at : run->slot_offsets()) {
      ItemRecord record = run->slot_at(at).record;
      // A description offset points into its owner's file, so it identifies an item only together
      // with the owner. An entry whose item is no longer found adds nothing.
      if (!listable(session, record) || record.owner != node.owner ||
          record.description_offset != node.description_offset)
        continue;
      read_copy_alarm(record, user);
      insert_in_display_order(session, list, record, kind);
      break;
    }
  }
  return list.size();
}

namespace {

// True when the item starts in the window, ends in it or spans it. For 10:00 to 11:00, an item
// from 11:00 to 12:00 counts, since the end is inclusive, but one from 9:00 to 10:00 does not.
bool takes_part_in_window(const ItemRecord& record, HourMinute start, HourMinute end) {
  const HourMinute s = start_of(record);
  const HourMinute e = GET_END_TIME(record);
  return (s >= start && s <= end) || (e > start && e <= end) || (s <= start && e >= end);
}

// Declined items, cancellation notices and FYI copies take up no time. Of the day marks only those
// with the special-day bit are left out, so a vacation mark counts.
bool is_busy_record(const ItemRecord& record) {
  if (record.flags & (kItemDeclined | kItemNotice)) return false;
  if (record.flags2 & kItem2Fyi) return false;
  return !((record.mark_kind & kMarkSpecialDay) && (record.flags & kItemDayMark));
}

void load_user_day_items(Session& session, DayList& list, int user, int day, const DayItemsWindow& window) {
  BookFile book(session, user, kAppointments, OpenOptions{.may_be_missing = true});
  if (!book) return;
  const std::uint16_t block = book.day_block(day);
  if (block == kNoBlock) return;
  // The item count is checked on the header alone, before the whole run is read.
  auto header = book.read_header(block);
  if (!header || header->item_count > kMaxDayItems) {
    report_damaged_book(session, book.path());
    return;
  }
  auto run = book.read_run(block);
  if (!run) {
    report_damaged_book(session, book.path());
    return;
  }
  HourMinute start = window.start, end = window.end;
  // For such a user the window asked for is widened to the whole day, so that any of his items
  // there can count.
  if (takes_whole_day(session, user)) {
    start = 0;
    end = make_hour_minute(23, 45);
  }
  for (std::uint32_t at : run->slot_offsets()) {
    if (list.size() >= window.maximum || list.full()) return;
    ItemRecord record = run->slot_at(at).record;
    if (!listable(session, record) || !is_busy_record(record)) continue;
    if (!takes_part_in_window(record, start, end)) continue;
    // In the list this field carries the user whose book held the item, as owner names the
    // originator. The change is made to a copy of the slot's record.
    record.former_owner = static_cast<std::uint16_t>(user);
    // first_only ends the search in this user's book only; the loop over a set of users goes on,
    // giving up to one item per user.
    if (insert_in_display_order(session, list, record, kAppointments) && window.first_only) return;
  }
}

}  // namespace

// Users are taken in ascending number, so when the maximum is reached the higher numbers go
// unread. A date outside the book's days gives an empty list and 0.
int LOAD_DAY_ITEMS(Session& session, DayList& list, const UserSet& users, const DosDate& date,
                   const DayItemsWindow& window) {
  list.reset();
  auto day = book_day_of(session.range, date);
  if (!day) return 0;
  for (int user = 1; user <= kLastUserNumber && list.size() < window.maximum; ++user) {
    if (!TEST_BIT(users.bits, user)) continue;
    if (!IS_NUMBER_IN_USE(session, user)) continue;
    load_user_day_items(session, list, user, *day, window);
  }
  return list.size();
}

// Unlike the version for a set, this one takes the user number as given, without asking whether it
// is in use.
int LOAD_DAY_ITEMS(Session& session, DayList& list, int user, const DosDate& date, const DayItemsWindow& window) {
  list.reset();
  auto day = book_day_of(session.range, date);
  if (day) load_user_day_items(session, list, user, *day, window);
  return list.size();
}

}  // namespace mrv
