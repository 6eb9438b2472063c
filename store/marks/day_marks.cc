/*
 * Saves, finds, deletes and copies day marks: appointment records flagged kItemDayMark whose kind
 * bits tell vacations, special days and multi-day marks apart. Saving goes through SAVE_ITEM by
 * way of the session's one edit buffer, which is put aside and given back; finding and deleting
 * walk the books day by day and filter the records. The current user and day_mark_kind are shared
 * session state, so the routines that change them hold a MarkRunScope. COPY_DAY_MARKS first
 * gathers the marks of one user, then saves each for the other through save_day_mark.
 */
#include "store/marks/day_marks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "store/base/store_ui.h"
#include "store/base/text_ops.h"
#include "store/base/texts.h"
#include "store/books/book_file.h"
#include "store/books/day_index.h"
#include "store/books/day_queries.h"
#include "store/books/day_titles.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/items/add_item.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "store/users/manager_mode.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

constexpr std::uint16_t kKindBits = kMarkDayMark | kMarkSpecialDay | kMarkMultiDay | kMarkVacation;
// Column of the 50-character message line where the title begins, behind the text of the kind.
constexpr std::size_t kKindColumn = 15;

// Keeps DayMarkKind and the current user, and gives them back at the end of the run.
class MarkRunScope {
 public:
  explicit MarkRunScope(Session& session)
      : session_(session), kind_(session.edit.day_mark_kind), user_(session.client.current_user) {}
  // Runs on every way out, early returns and exceptions included.
  ~MarkRunScope() {
    session_.edit.day_mark_kind = kind_;
    session_.client.current_user = user_;
  }
  // A copy would write the kept values back a second time, at the end of its own life.
  MarkRunScope(const MarkRunScope&) = delete;
  MarkRunScope& operator=(const MarkRunScope&) = delete;
  // The value found at the start. It is needed because callers set the session's field to 0 while
  // they work.
  int kind() const { return kind_; }

 private:
  Session& session_;
  int kind_;
  int user_;
};

// Holiday mode works on every user's book, else on the current user's alone.
std::vector<int> mark_users(Session& session) {
  if (!session.client.holiday_mode) return {session.client.current_user};
  std::vector<int> users;
  for (int n = 1; n <= kLastUserNumber; ++n)
    if (IS_NUMBER_IN_USE(session, n)) users.push_back(n);
  return users;
}

// Each day of [first, last] that the book holds, in order.
template <typename Visit>
void for_each_day(Session& session, const DosDate& first, const DosDate& last, Visit visit) {
  const auto from = book_day_of(session.range, first);
  const auto to = book_day_of(session.range, last);
  // When either end has no day in the book, nothing is visited; a range whose end lies before its
  // start is empty as well.
  if (!from || !to) return;
  for (int day = *from; day <= *to; ++day) visit(day, date_of_day(session.range, day));
}

// The live records of the user's day, in slot order.
std::vector<ItemRecord> day_records(Session& session, int user, int day) {
  // Copies are returned, so callers can change or remove records without holding the book or its
  // run. No book, no block for the day and an unreadable run all give an empty list.
  std::vector<ItemRecord> records;
  BookFile book(session, user, kAppointments);
  if (!book || book.day_block(day) == kNoBlock) return records;
  auto run = book.read_run(book.day_block(day));
  if (!run) return records;
  for (std::uint32_t at : run->slot_offsets()) {
    const ItemRecord& r = run->slot_at(at).record;
    if (!r.is_deleted()) records.push_back(r);
  }
  return records;
}

// The kind kept in the session wins; only when it has none of the four bits do the bits of the
// mark itself decide.
std::uint16_t kinds_sought(int kept_kind, const ItemRecord& mark) {
  const std::uint16_t kind = static_cast<std::uint16_t>(kept_kind & kKindBits);
  return kind ? kind : static_cast<std::uint16_t>(mark.mark_kind & kKindBits);
}

bool is_sought_mark(Session& session, const ItemRecord& r, const ItemRecord& mark, std::uint16_t kinds) {
  if (r.is_deleted() || !(r.flags & kItemDayMark)) return false;
  const bool system_wide = (r.flags & kItemSystemWide) != 0;
  // Holiday mode sees system-wide marks only, and the ordinary mode only the others, where the
  // owner must match too.
  if (session.client.holiday_mode != system_wide) return false;
  if (!session.client.holiday_mode && r.owner != mark.owner) return false;
  // One kind bit in common is enough.
  return (r.mark_kind & kinds) != 0;
}

std::string_view kind_text(std::uint16_t kind_bits) {
  // A mark may carry several bits; the first match in this order names it, and the last text
  // serves when none of the three is set.
  if (kind_bits & kMarkVacation) return text_by_number(501);
  if (kind_bits & kMarkSpecialDay) return text_by_number(502);
  if (kind_bits & kMarkMultiDay) return text_by_number(503);
  return text_by_number(504);
}

}  // namespace

DosDate mark_first_day(const ItemRecord& mark) {
  // The first date counts only in a record of the current layout and with a year set; otherwise
  // the record's own date is the start.
  return (mark.flags & kItemCurrentLayout) && mark.first_date.year != 0 ? mark.first_date : mark.date;
}

int save_day_mark(Session& session, const NewDayMark& mark) {
  // A system-wide mark is the manager's, in holiday mode: every person's book gets a copy of his own.
  if (mark.system_wide && (!session.client.holiday_mode || !holiday_write_allowed(session))) return 0;
  MarkRunScope scope(session);
  // The mark goes through the one save; the edit in progress is given back afterwards.
  EditBuffer& e = session.edit;
  const ItemSlot item = e.item;
  const UserSet info = e.info_guests, loaded = e.loaded_guests, loaded_info = e.loaded_info_guests;
  // Moved out because the buffer is filled with the mark's text below; it has to be moved back
  // after the save.
  std::vector<std::uint8_t> description = std::move(e.description);
  ItemRecord* const current = e.current_item;
  const RepeatRule repeat = e.repeat;
  // Kept by hand, as MarkRunScope looks after the mark kind and the current user only.
  const DosDate selected = session.client.selected_date;

  e.item = ItemSlot{};
  ItemRecord& r = e.item.record;
  r.owner = static_cast<std::uint16_t>(mark.owner);
  r.date = mark.first;
  r.first_date = mark.first;
  r.second_date = mark.last;
  r.flags = kItemDayMark;
  r.mark_kind = mark.kind;
  e.info_guests = e.loaded_guests = e.loaded_info_guests = UserSet{};
  e.description.assign(mark.description.begin(), mark.description.end());
  // No current item means a new mark; CHECK_OVERLAP_RULES then leaves no earlier range out of its
  // search.
  e.current_item = nullptr;
  e.repeat = RepeatRule{};
  e.day_mark_kind = mark.kind;
  // The save runs as the mark's owner; the scope brings back the real user and the former mark
  // kind.
  session.client.current_user = mark.owner;
  SaveOptions options;
  options.own_book_only = !mark.system_wide;
  options.keep_out_of_list = true;
  const SaveResult saved = SAVE_ITEM(session, options);

  e.item = item;
  e.info_guests = info;
  e.loaded_guests = loaded;
  e.loaded_info_guests = loaded_info;
  e.description = std::move(description);
  e.current_item = current;
  e.repeat = repeat;
  session.client.selected_date = selected;
  // Gives the number of records saved, or 0 when the save failed.
  return saved ? saved.records : 0;
}

std::uint16_t CHECK_OVERLAP_RULES(Session& session, int user, const DosDate& first, const DosDate& last,
                                  const DosDate& previous_first, const DosDate& previous_last) {
  // A new mark has no previous range to leave out.
  DosDate excluded_first = previous_first, excluded_last = previous_last;
  if (session.edit.current_item == nullptr) excluded_first = excluded_last = DosDate{};
  const auto found = FIND_DAY_MARK_IN_RANGE(session, user, first, last, excluded_first, excluded_last,
                                            session.client.holiday_mode);
  if (!found) return 0;
  // A blank line of fixed width: the kind goes to column 0, the title to column 15, so 35
  // characters remain for the title and a longer one is cut.
  std::string line(50, ' ');
  const std::string_view kind = kind_text(found->kind_bits);
  line.replace(0, std::min(kind.size(), line.size()), kind.substr(0, line.size()));
  std::vector<char> buffer(found->title.begin(), found->title.end());
  // The terminating zero lets text_view find the end of the title.
  buffer.push_back('\0');
  UPPERCASE_NAME(buffer, found->title.size());
  const std::string title(text_view(buffer));
  line.replace(kKindColumn, std::min(title.size(), line.size() - kKindColumn), title, 0,
               line.size() - kKindColumn);
  // The message appears only for the current user's own book; for another user the kind bits are
  // still returned.
  if (user == session.client.current_user)
    session.ui.show_message(text_by_number(500), line, MessageKind::kError);
  return found->kind_bits;
}

bool FIND_DAY_MARK(Session& session, const ItemRecord& mark, ItemRecord& out) {
  MarkRunScope scope(session);
  // Taken from the value the scope kept, since the session's field is cleared on the next line.
  const std::uint16_t kinds = kinds_sought(scope.kind(), mark);
  session.edit.day_mark_kind = 0;
  for (int user : mark_users(session)) {
    std::optional<ItemRecord> found;
    for_each_day(session, mark_first_day(mark), mark.second_date, [&](int day, const DosDate&) {
      // The walk itself cannot be stopped, so once a mark is found the remaining days return at
      // once.
      if (found) return;
      for (const ItemRecord& r : day_records(session, user, day))
        if (is_sought_mark(session, r, mark, kinds)) {
          found = r;
          break;
        }
    });
    if (found) {
      // Written only on success; otherwise the caller's record stays as it was. The first user
      // with a match, in number order, decides.
      out = *found;
      return true;
    }
  }
  return false;
}

void DELETE_DAY_MARK(Session& session, ItemRecord& mark) {
  // The comparisons below use this copy, so they hold even if the caller's record lies in session
  // state that the removal overwrites.
  const ItemRecord kept = mark;
  {
    MarkRunScope scope(session);
    const std::uint16_t kinds = kinds_sought(scope.kind(), mark);
    session.edit.day_mark_kind = 0;
    const DosDate first = mark_first_day(kept);
    for (int user : mark_users(session)) {
      // Each removal runs as the owner of the book being walked; the scope restores the caller's
      // user afterwards.
      session.client.current_user = user;
      for_each_day(session, first, kept.second_date, [&](int day, const DosDate& date) {
        for (ItemRecord r : day_records(session, user, day)) {
          // Stricter than FIND_DAY_MARK: the notice flag must agree too, so a notice and a plain
          // mark of the same kind do not remove each other.
          if (!is_sought_mark(session, r, kept, kinds) ||
              (r.flags & kItemNotice) != (kept.flags & kItemNotice))
            continue;
          // The copy is dated with the day being walked, so that for a mark over several days each
          // day's own record is meant.
          r.date = date;
          session.edit.previous.record = r;
          RemoveOptions quiet;
          // Guests are not told of the removal.
          quiet.tell_guests = false;
          REMOVE_ITEM(session, r, quiet);
          break;  // one copy a day
        }
        // The day is titled by what remains, with the remaining mark's own kind bits.
        RECOMPUTE_DAY_TITLE(session, user, date, nullptr);
      });
    }
  }
  // The caller gets the record back as it was passed in.
  mark = kept;
  session.day_list.stale = true;
}

void COPY_DAY_MARKS(Session& session, int source, int target, int kind) {
  MarkRunScope scope(session);
  // Adding a user copies marks in the background of the manager's work: a day index cached only by the walk is
  // dropped again, so the session reads as it did before.
  struct CacheScope {
    DayIndexCache& cache;
    // Filled from the cache when the object is made, which works because the reference is declared
    // before it.
    bool was_loaded = cache.loaded;
    ~CacheScope() {
      if (!was_loaded) cache.loaded = false;
    }
  } cache_scope{session.day_index};
  const std::uint16_t kinds = static_cast<std::uint16_t>(kind & kKindBits);
  // Without any of the four kind bits there is nothing to copy.
  if (!kinds) return;
  // The source's marks first, read in one pass over his book; the walk always moves forward, also past a record
  // whose second date lies before its date.
  struct Found {
    int day;
    ItemRecord record;
  };
  std::vector<Found> found;
  {
    // The inner block closes the source book before the first save writes to a book.
    BookFile book(session, source, kAppointments);
    if (!book) return;
    for (int day = 0; day < kFreeChainEntry; ++day) {
      if (book.day_block(day) == kNoBlock) continue;
      auto run = book.read_run(book.day_block(day));
      if (!run) continue;
      for (std::uint32_t at : run->slot_offsets()) {
        const ItemRecord& r = run->slot_at(at).record;
        // Continuation records are passed over, so a mark over several days is copied once, from
        // its first day, and the save lays out the rest.
        if (r.is_deleted() || !(r.flags & kItemDayMark) || (r.flags & kItemContinuation) || !(r.mark_kind & kinds))
          continue;
        // The record is copied, as the run it lies in is gone after this day.
        found.push_back({day, r});
      }
    }
  }
  for (const Found& f : found) {
    const ItemRecord& r = f.record;
    std::vector<std::uint8_t> text(r.description_length);
    // A mark whose text cannot be read is left out and the others go on; an empty description
    // needs no read.
    if (!text.empty() && !READ_ITEM_TEXT(session, r.owner, r.description_offset, text, kAppointments)) continue;
    const DosDate first = date_of_day(session.range, f.day);
    NewDayMark m;
    m.owner = target;
    m.first = first;
    // A last date before the first is raised to it: a mark found on the 10th with a second date of
    // the 8th becomes a mark for the 10th alone.
    m.last = COMPARE_DATES(r.second_date, CompareMode::kBefore, first) ? first : r.second_date;
    m.kind = static_cast<std::uint16_t>(r.mark_kind & kKindBits);
    m.description = text;
    session.client.current_user = target;
    save_day_mark(session, m);
  }
}

// Lets other parts of the engine copy marks through the hook, without calling this routine by
// name.
void install_day_mark_hooks(EngineHooks& hooks) { hooks.copy_day_marks = COPY_DAY_MARKS; }

}  // namespace mrv
