/*
 * Maps window rows to slots in fixed arrays, so a scroll moves the head and clears one slot
 * instead of shifting rows. Changing the row count clears the table, since the count is the
 * modulus that places each row.
 */
#include "store/books/display_ring.h"

#include <algorithm>

namespace mrv {

void ItemRows::set_count(int count) {
  count_ = std::clamp(count, 1, kMaxRows);
  CLEAR_ITEM_ROWS();
}

ItemRecord* ItemRows::SET_ITEM_ROW(ItemRecord* record, int row) {
  if (row >= 0) slots_[slot_of(row)] = record;
  return record;
}

void ItemRows::CLEAR_ITEM_ROW(int row) {
  if (row >= 0) slots_[slot_of(row)] = nullptr;
}

ItemRecord* ItemRows::GET_ITEM_ROW(int row) const { return row < 0 ? nullptr : slots_[slot_of(row)]; }

void ItemRows::SCROLL_ITEM_ROWS_DOWN() {
  // Cleared before the head moves, because this slot then becomes the bottom row.
  slots_[head_] = nullptr;
  head_ = (head_ + 1) % count_;
}

void ItemRows::SCROLL_ITEM_ROWS_UP() {
  // Adding the count first keeps the sum from going negative: with 30 rows, head 0 becomes 29.
  head_ = (head_ + count_ - 1) % count_;
  slots_[head_] = nullptr;
}

void ItemRows::CLEAR_ITEM_ROWS() {
  slots_.fill(nullptr);
  head_ = 0;
}

void NameRows::set_count(int count) {
  count_ = std::clamp(count, 1, kRows);
  CLEAR_NAME_ROWS();
}

void NameRows::SET_NAME_ROW(int entry, int row, std::uint16_t flags) { rows_[slot_of(row)] = {entry, flags}; }

void NameRows::CLEAR_NAME_ROW(int row) { rows_[slot_of(row)] = {}; }

void NameRows::SCROLL_NAME_ROWS_DOWN() {
  rows_[head_] = {};
  head_ = (head_ + 1) % count_;
}

void NameRows::SCROLL_NAME_ROWS_UP() {
  head_ = (head_ + count_ - 1) % count_;
  rows_[head_] = {};
}

void NameRows::CLEAR_NAME_ROWS() {
  rows_.fill({});
  head_ = 0;
}

bool NameRows::SAVE_NAME_ROWS() {
  if (depth_ >= kSaveDepth) return false;
  // The row count is not saved, so it must be the same when the rows are restored.
  saved_[depth_++] = {rows_, head_, list_position};
  return true;
}

bool NameRows::RESTORE_NAME_ROWS() {
  if (depth_ == 0) return false;
  const Saved& s = saved_[--depth_];
  rows_ = s.rows;
  head_ = s.head;
  list_position = s.list_position;
  return true;
}

}  // namespace mrv
