/*
 * Matches the guest lists in owners' records against the copies found in the users' books, one
 * item kind at a time. scan_book collects both sides in a KindScan: live records as holders under
 * their identity, and owners' records with guests as items to check. The comparison waits until
 * every book of the kind is scanned, since a guest's copy may lie in a book read after the
 * owner's.
 */
#include "store/items/copies_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "store/base/bitmap.h"
#include "store/books/book_file.h"
#include "store/books/book_format.h"
#include "store/books/day_index.h"
#include "store/books/day_run.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/schedule/guest_sets.h"

namespace mrv {

namespace {

constexpr int kFirstGroup = 1201;
constexpr int kLastExpandedGroup = 1345;

using Identity = std::tuple<int, std::uint32_t, int>;  // owner, description offset, day

struct OwnersItem {
  Identity identity;
  DosDate date{};
  UserSet guests{};
  int declines = 0;
};

struct Holder {
  int user = 0;
  bool declined = false;
};

struct KindScan {
  std::map<Identity, std::vector<Holder>> holders;
  std::vector<OwnersItem> items;
};

// A book that is missing or cannot be read adds nothing, so its user counts as holding no copies.
void scan_book(Session& session, int user, int kind, KindScan& scan) {
  OpenOptions options;
  options.may_be_missing = true;
  SharedFile book = OPEN_DATA_FILE(session, GET_BOOK_FILE_TYPE(kind), user, kBookMode, options);
  if (!book) return;
  auto size = dosfs::file_size(book.handle());
  DayIndex index;
  if (!size.ok() || !read_at(session, book.handle(), 0, record_bytes(index))) return;
  for (int day = 0; day <= kLastDayEntry; ++day) {
    if (index.entries[day] == kNoBlock) continue;
    auto run = read_day_run(session, book.handle(), index.entries[day], size.value);
    if (!run) continue;  // the book checker reports it
    for (std::uint32_t at : run->slot_offsets()) {
      const ItemSlot slot = run->slot_at(at);
      const ItemRecord& r = slot.record;
      if (r.owner == 0 || r.is_deleted() || (r.flags & kItemNotice)) continue;
      // A guest's copy keeps the owner's number and description offset, so it falls under the
      // owner's key: owner 3, offset 500, day 40, found in books 3, 7 and 9, gives three holders.
      const Identity id{r.owner.get(), r.description_offset.get(), day};
      scan.holders[id].push_back({user, (r.flags & kItemDeclined) != 0});
      if (r.owner == user && (r.flags & kItemHasGuests))
        scan.items.push_back({id, r.date, slot.guests, r.declined_people() + r.declined_resources()});
    }
  }
}

bool has_groups(const UserSet& set) {
  for (int n = kFirstGroup; n <= kLastExpandedGroup; ++n)
    if (TEST_BIT(set.bits, n)) return true;
  return false;
}

}  // namespace

std::vector<MissingCopies> find_missing_copies(Session& session, const std::vector<int>& users) {
  std::vector<MissingCopies> found;
  // A guest outside the given users is not reported, because his book was not read.
  const std::set<int> in_use(users.begin(), users.end());
  for (int kind : {kAppointments, kTasks, kENotes}) {
    KindScan scan;
    for (int user : users) scan_book(session, user, kind, scan);
    for (const OwnersItem& item : scan.items) {
      const int owner = std::get<0>(item.identity);
      const UserSet guests = has_groups(item.guests) ? EXPAND_GROUPS(session, owner, item.guests) : item.guests;
      // The owner's own record was entered as a holder too, so this entry exists already.
      const std::vector<Holder>& holders = scan.holders[item.identity];
      auto holds = [&](int n) {
        return std::any_of(holders.begin(), holders.end(), [n](const Holder& h) { return h.user == n; });
      };
      const int declines_seen =
          static_cast<int>(std::count_if(holders.begin(), holders.end(), [](const Holder& h) { return h.declined; }));
      MissingCopies m{owner, kind, item.date, std::get<1>(item.identity), {}};
      for (int n = 1; n <= kLastUserNumber; ++n)
        if (n != owner && TEST_BIT(guests.bits, n) && in_use.count(n) && !holds(n)) m.guests.push_back(n);
      // With 2 declines counted by the owner and 1 still seen on a copy, 1 missing copy is
      // explained: one missing guest is passed over, but two are reported, and then both are
      // listed. The lower bound of 0 covers more declined copies than the owner has counted.
      const int explained = std::max(0, item.declines - declines_seen);
      if (static_cast<int>(m.guests.size()) > explained) found.push_back(std::move(m));
    }
  }
  return found;
}

}  // namespace mrv
