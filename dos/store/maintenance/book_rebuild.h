// A user's item book rebuilt from its own bytes: every live item that the day index reaches (within a day's
// bytes used, not on its freed-slot chain) is put back, day by day, into a new book without freed slots, chained
// blocks or a free-block chain. Blocks the index does not reach are scanned for items only when the index itself
// is damaged, and the free-block chain never is, so purged items and killed days stay gone. The rebuild works on
// bytes in memory; COMPACT_USER_BOOKS (compact_user_books.h) reads and replaces the files.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "store/base/session.h"
#include "store/books/book_format.h"

namespace mrv::dos {

// An item as the rebuild takes it: the "W1" layout, the current-layout flag and not deleted, a date inside the
// installed range, a description, and for appointments a start hour of 24 or less and 1 to 96 quarter hours.
bool is_rebuildable_item(const InstalledRange& range, const ItemRecord& item, int item_kind);

// The new book while it is filled: its days in the order they were first given an item.
class RebuiltBook {
 public:
  RebuiltBook(Session& session, int user, int item_kind) : session_(session), user_(user), kind_(item_kind) {}

  // The day's header as the old book had it, so its title and add counter stay.
  void keep_header(int day, const DayHeader& header);
  int user() const { return user_; }
  int item_kind() const { return kind_; }
  const InstalledRange& range() const { return session_.range; }

  // The book's bytes: the index, then each day's run of blocks with its header made from its items.
  std::vector<std::uint8_t> bytes() const;

  struct Day {
    DayHeader header{};
    std::vector<ItemSlot> slots;
  };
  std::map<int, Day>& days() { return days_; }
  const std::map<int, Day>& days() const { return days_; }
  std::vector<int>& order() { return order_; }

 private:
  Session& session_;
  int user_;
  int kind_;
  std::map<int, Day> days_;
  std::vector<int> order_;
};

// REINSERT_ITEM: one item and its guest set into the rebuilt book on its own date. 0 when it was skipped (the
// day holds the same item already: same owner and description offset) or the day is full (47 items), 1 when
// written. An item the user owns raises the day's add counter to its day sequence.
int REINSERT_ITEM(RebuiltBook& book, const ItemSlot& slot);

// REBUILD_BOOK_FILE over the old book's bytes: the new book. A book shorter than its index gives an empty one.
RebuiltBook REBUILD_BOOK_FILE(Session& session, int user, int item_kind, std::span<const std::uint8_t> old_book);

}  // namespace mrv::dos
