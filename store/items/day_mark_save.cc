/*
 * Stores a day mark as one item record per day of its range, with a day title beside each.
 * ADD_DAY_MARK_DAYS goes through the owners and, for each, through the dates; only a day whose
 * record was stored gets its title and availability update. WRITE_DAY_MARK_TITLES writes titles
 * alone, from an existing record, with the same helpers for text, flags and range.
 */
#include "store/items/day_mark_save.h"

#include <algorithm>
#include <string>

#include "store/base/bitmap.h"
#include "store/books/day_index.h"
#include "store/books/day_titles.h"
#include "store/dates/dates.h"
#include "store/schedule/avail_update.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

constexpr std::uint16_t kKindBits = kMarkKindBits;
constexpr std::size_t kTitleLength = 18;
constexpr int kWholeDay = 95;

std::string title_of(std::span<const std::uint8_t> description) {
  std::string title(description.begin(), description.end());
  // Without a zero byte find gives npos, and the minimum is then 18: a zero at position 5 leaves 5
  // characters, 30 bytes without one leave 18.
  return title.substr(0, std::min(title.find('\0'), kTitleLength));
}

// Each date from first to last that the installed range holds, in order.
template <typename Visit>
void for_each_date(Session& session, const DosDate& first, const DosDate& last, Visit visit) {
  const auto from = book_day_of(session.range, first);
  const auto to = book_day_of(session.range, last);
  // A first date outside the installed range visits nothing, even when later dates lie inside it.
  if (!from) return;
  const int end = to ? *to : *from;  // a last date before the first, or outside the range: the first day alone
  for (int day = *from; day <= std::max(*from, end); ++day) visit(date_of_day(session.range, day));
}

std::uint16_t title_flags(std::uint16_t kind, bool system_wide) {
  std::uint16_t flags = static_cast<std::uint16_t>((kind & kKindBits) | kMarkDayMark);
  if (system_wide) flags |= kMarkSystemWide;
  return flags;
}

}  // namespace

bool is_day_mark_record(const ItemRecord& record) {
  return (record.flags & kItemDayMark) != 0 || (record.mark_kind & kKindBits) != 0;
}

// 95 quarter hours from 0:00 end at 23:45, so the mark stays within its day and within what
// is_bookable_duration accepts.
void make_whole_day(ItemRecord& record) {
  record.flags |= kItemDayMark;
  record.start_hour = 0;
  record.start_minute = 0;
  record.duration = kWholeDay;
}

std::vector<int> day_mark_owners(Session& session, bool own_book_only) {
  if (!session.client.holiday_mode || own_book_only) return {session.client.current_user};
  std::vector<int> owners;
  for (int n = 1; n <= kLastUserNumber; ++n)
    if (IS_NUMBER_IN_USE(session, n) && !IS_RESOURCE(session, n)) owners.push_back(n);
  return owners;
}

MarkDaysResult ADD_DAY_MARK_DAYS(Session& session, const NewItem& item, const std::vector<int>& owners,
                                 const MarkDaysOptions& options) {
  MarkDaysResult result;
  const std::uint16_t kind = static_cast<std::uint16_t>(session.edit.day_mark_kind);
  const std::string title = title_of(item.description);
  for (int owner : owners) {
    // A fresh copy per owner, so the serial and flags set for one do not reach the next; within
    // one owner, n is reused for every date.
    NewItem n = item;
    n.owner = owner;
    n.flags |= kItemDayMark;
    if (options.system_wide) n.flags |= kItemSystemWide;
    n.guests = options.system_wide ? nullptr : item.guests;
    // Each owner's copy numbers from his own counter.
    n.serial = owner == session.client.current_user && item.serial != 0 ? item.serial : NEXT_ITEM_SERIAL(session, owner);
    bool first_day = true;
    for_each_date(session, item.date, item.second_date, [&](const DosDate& date) {
      n.date = date;
      n.flags = static_cast<std::uint16_t>(first_day ? n.flags & ~kItemContinuation : n.flags | kItemContinuation);
      AddOptions add;
      add.insert_in_list = options.in_list && first_day && owner == session.client.current_user;
      const bool was_first = first_day;
      // Cleared before the add, because a refused day returns early: the days after a full first
      // day are still continuations, and this owner then supplies no result.first.
      first_day = false;
      AddResult added = ADD_ITEM_TO_BOOK(session, n, add);
      if (added.status != AddStatus::kAdded) return;  // a full later day goes without the mark
      ++result.records;
      // A guest whose day was full on several dates is listed once.
      for (int g : added.full_guests)
        if (std::find(result.full_guests.begin(), result.full_guests.end(), g) == result.full_guests.end())
          result.full_guests.push_back(g);
      // The current user's record takes precedence: with owners 1, 2, 3 and current user 2, the
      // first comes from 1, is replaced by that of 2, and 3 leaves it alone.
      if (was_first && (!result.stored || owner == session.client.current_user)) {
        result.first = added;
        result.stored = true;
      }
      const std::uint16_t flags = title_flags(kind, options.system_wide);
      WRITE_DAY_TITLE(session, owner, date, title, flags);
      // A system-wide mark has no guests here, so its titles go only to the owners.
      if (n.guests) {
        for (int g = 1; g <= kLastUserNumber; ++g)
          if (g != owner && TEST_BIT(n.guests->bits, g) && IS_NUMBER_IN_USE(session, g))
            WRITE_DAY_TITLE(session, g, date, title, static_cast<std::uint16_t>(flags | kMarkOtherUsers));
      }
      // Special days get their record and titles, but no availability update.
      if (!(kind & kMarkSpecialDay)) {
        ItemUpdate update;
        update.new_guests = n.guests;
        update.new_fyi = n.fyi;
        update.operation = kAvailNew;
        APPEND_ITEM_UPDATE(session, added.record, update);
      }
    });
  }
  return result;
}

void WRITE_DAY_MARK_TITLES(Session& session, const ItemRecord& mark, std::span<const std::uint8_t> description,
                           const std::vector<int>& owners) {
  const std::string title = title_of(description);
  const std::uint16_t flags = title_flags(mark.mark_kind, session.client.holiday_mode);
  // A record of a later day leads back through first_date to the start of the range, so the whole
  // range gets its titles; a year of 0 means no first date is set, and the record's own date is
  // used.
  const DosDate first = mark.first_date.year != 0 ? mark.first_date : mark.date;
  for (int owner : owners) {
    for_each_date(session, first, mark.second_date, [&](const DosDate& date) {
      WRITE_DAY_TITLE(session, owner, date, title, flags);
    });
  }
}

}  // namespace mrv
