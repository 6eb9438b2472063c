// The rotating row tables of the views and selection dialogs: window rows mapped to records of the open day
// list (item rows) and to entries of the merged name list (name rows). Scrolling moves a table's head
// instead of its rows: row r is slot (r + head) mod the row count.
#pragma once

#include <array>
#include <cstdint>

#include "store/books/book_format.h"

namespace mrv {

class ItemRows {
 public:
  static constexpr int kMaxRows = kMaxDayItems;

  // The row count the view shows, 1 to 47; the table is cleared.
  void set_count(int count);
  int count() const { return count_; }
  int head() const { return head_; }

  ItemRecord* SET_ITEM_ROW(ItemRecord* record, int row);
  void CLEAR_ITEM_ROW(int row);
  // The record of the row; none for a negative row or an empty slot.
  ItemRecord* GET_ITEM_ROW(int row) const;
  int slot_of_row(int row) const { return slot_of(row); }
  // The top row leaves: its slot is cleared and becomes the bottom row.
  void SCROLL_ITEM_ROWS_DOWN();
  // A row comes in at the top: the head moves back one (wrapping) and that slot is cleared.
  void SCROLL_ITEM_ROWS_UP();
  void CLEAR_ITEM_ROWS();

  int current_row = 0;  // the row whose item the editor loads

 private:
  int slot_of(int row) const { return (row + head_) % count_; }
  std::array<ItemRecord*, kMaxRows> slots_{};
  int count_ = kMaxRows;
  int head_ = 0;
};

// A name row: a number of the merged name list (a user or a group; 0 for none) and its flags.
struct NameRow {
  int entry = 0;
  std::uint16_t flags = 0;
};

inline constexpr std::uint16_t kNameRowFilled = 0x8000;

class NameRows {
 public:
  static constexpr int kRows = 30;
  static constexpr int kSaveDepth = 2;

  // The row count the view shows, 1 to 30 (30 unless set); the table is cleared.
  void set_count(int count);
  int count() const { return count_; }

  void SET_NAME_ROW(int entry, int row, std::uint16_t flags);
  void CLEAR_NAME_ROW(int row);
  // The row's entry (0 for none) and its slot.
  NameRow GET_NAME_ROW(int row) const { return rows_[slot_of(row)]; }
  int slot_of_row(int row) const { return slot_of(row); }
  std::uint16_t GET_NAME_ROW_FLAGS(int row) const { return rows_[slot_of(row)].flags; }
  void SET_NAME_ROW_FLAGS(int row, std::uint16_t flags) { rows_[slot_of(row)].flags = flags; }
  void SCROLL_NAME_ROWS_DOWN();
  void SCROLL_NAME_ROWS_UP();
  void CLEAR_NAME_ROWS();
  void set_head(int head) { head_ = ((head % count_) + count_) % count_; }
  int head() const { return head_; }

  // SAVE_NAME_ROWS and RESTORE_NAME_ROWS: all rows, the head and the list position, nested two deep; false
  // when both save slots are taken, or when none holds anything to restore.
  bool SAVE_NAME_ROWS();
  bool RESTORE_NAME_ROWS();

  int list_position = 0;  // the caller's place in the merged name list

 private:
  int slot_of(int row) const { return ((row + head_) % count_ + count_) % count_; }
  struct Saved {
    std::array<NameRow, kRows> rows;
    int head;
    int list_position;
  };
  std::array<NameRow, kRows> rows_{};
  int count_ = kRows;
  int head_ = 0;
  std::array<Saved, kSaveDepth> saved_{};
  int depth_ = 0;
};

struct DisplayRings {
  ItemRows items;
  NameRows names;
  bool mail_lists_excluded = false;  // the mail-list switch of the name filter
  bool hide_hidden = true;           // the hidden-entries switch: off shows hidden entries of the edited guests
};

}  // namespace mrv
