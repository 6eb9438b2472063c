// A day list: copies of item records in display order, at most 47 of them, as the views, the display rings and
// the editor hold them. A copy stays where it was put until the list is reset, so a row that points at a
// record keeps it; taking a record out of the order does not give its place back (the list holds at most 47
// copies between two resets, whatever was taken out).
#pragma once

#include <array>
#include <cstdint>

#include "store/books/book_format.h"

namespace mrv {

class DayList {
 public:
  static constexpr int kCapacity = kMaxDayItems;

  // RESET_LIST_HEAP: no records, every place free again.
  void reset() {
    top_ = 0;
    size_ = 0;
  }
  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // No place is left for another copy.
  bool full() const { return top_ >= kCapacity; }
  // Copies made since the reset, and the one made last (there must be one).
  int copies() const { return top_; }
  const ItemRecord& last_copy() const { return heap_[top_ - 1]; }

  // The record at a display position (0 first).
  ItemRecord& operator[](int position) { return heap_[order_[position]]; }
  const ItemRecord& operator[](int position) const { return heap_[order_[position]]; }

  // Puts a copy of the record at the display position (cut to the list's end); the copy, or null when full.
  ItemRecord* insert(int position, const ItemRecord& record);
  // APPEND_TO_DAY_LIST: at the end.
  ItemRecord* append(const ItemRecord& record) { return insert(size_, record); }

  // The display position of a record of this list, or -1.
  int position_of(const ItemRecord* record) const;
  // UNLINK_ITEM: takes the record out of the display order; false when it is not in it.
  bool unlink(const ItemRecord* record);

  template <typename F>
  void for_each(F&& visit) {
    for (int i = 0; i < size_; ++i) visit((*this)[i]);
  }

 private:
  std::array<ItemRecord, kCapacity> heap_{};
  std::array<std::uint8_t, kCapacity> order_{};  // the heap place of each display position
  int top_ = 0;
  int size_ = 0;
};

}  // namespace mrv
