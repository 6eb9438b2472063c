/*
 * Keeps the copies in a heap that fills upwards, and apart from it a row of heap places that gives
 * their display order.
 */
#include "store/books/day_list.h"

#include <algorithm>

namespace mrv {

ItemRecord* DayList::insert(int position, const ItemRecord& record) {
  if (full()) return nullptr;
  position = std::clamp(position, 0, size_);
  const int place = top_++;
  heap_[place] = record;
  // Shifts from the back since the ranges overlap: inserting at 1 into the order {0, 1} gives {0,
  // 2, 1}.
  std::copy_backward(order_.begin() + position, order_.begin() + size_, order_.begin() + size_ + 1);
  order_[position] = static_cast<std::uint8_t>(place);
  ++size_;
  return &heap_[place];
}

// Compares addresses, not contents, so an equal record held elsewhere gives -1.
int DayList::position_of(const ItemRecord* record) const {
  for (int i = 0; i < size_; ++i)
    if (&heap_[order_[i]] == record) return i;
  return -1;
}

bool DayList::unlink(const ItemRecord* record) {
  const int position = position_of(record);
  if (position < 0) return false;
  std::copy(order_.begin() + position + 1, order_.begin() + size_, order_.begin() + position);
  --size_;
  return true;
}

}  // namespace mrv
