/*
 * Reads, writes and scrolls the window's rows, turning each window row into a table row through
 * the ring's head.
 */
#include "store/directory/dir_rows.h"

namespace mrv {

namespace {

DirRows::Row& row(DirRows& rows, int n) {
  // With head 28, window row 3 is table row 31 % 30 = 1. A negative n must not be passed.
  return rows.rows[static_cast<std::size_t>((n + rows.head) % DirRows::kRows)];
}
const DirRows::Row& row(const DirRows& rows, int n) {
  return rows.rows[static_cast<std::size_t>((n + rows.head) % DirRows::kRows)];
}

}  // namespace

void CLEAR_DIR_ROW(DirRows& rows, int n) { row(rows, n).id = 0; }
std::uint32_t GET_DIR_ROW_ID(const DirRows& rows, int n) { return row(rows, n).id; }
std::uint16_t GET_DIR_ROW_FLAGS(const DirRows& rows, int n) { return row(rows, n).flags; }
void SET_DIR_ROW_FLAGS(DirRows& rows, int n, std::uint16_t flags) { row(rows, n).flags = flags; }

void SET_DIR_ROW(DirRows& rows, std::uint32_t id, int n, std::uint16_t flags) {
  row(rows, n).id = id;
  row(rows, n).flags = flags;
}

void CLEAR_DIR_ROWS(DirRows& rows) {
  for (auto& r : rows.rows) r.id = 0;
}

void SCROLL_DIR_ROWS_DOWN(DirRows& rows) {
  // Cleared before the head moves, because the old row 0 then becomes row 29.
  CLEAR_DIR_ROW(rows, 0);
  rows.head = (rows.head + 1) % DirRows::kRows;
}

void SCROLL_DIR_ROWS_UP(DirRows& rows) {
  // Adding 29 instead of subtracting 1 keeps the head from going negative: 0 becomes 29.
  rows.head = (rows.head + DirRows::kRows - 1) % DirRows::kRows;
  CLEAR_DIR_ROW(rows, 0);
}

}  // namespace mrv
