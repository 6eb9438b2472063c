// The 30 rows through which the directory-list windows page: each an entry id and a flags word, kept as a
// ring whose head is row 0 of the window, so that scrolling by one moves the head instead of the rows.
#pragma once

#include <array>
#include <cstdint>

namespace mrv {

struct DirRows {
  static constexpr int kRows = 30;
  struct Row {
    std::uint32_t id = 0;
    std::uint16_t flags = 0;
  };
  std::array<Row, kRows> rows{};
  int head = 0;  // the table row that is row 0 of the window
};

void CLEAR_DIR_ROW(DirRows& rows, int n);
std::uint32_t GET_DIR_ROW_ID(const DirRows& rows, int n);
std::uint16_t GET_DIR_ROW_FLAGS(const DirRows& rows, int n);
void SET_DIR_ROW_FLAGS(DirRows& rows, int n, std::uint16_t flags);
void SET_DIR_ROW(DirRows& rows, std::uint32_t id, int n, std::uint16_t flags);
// Every row's id becomes 0; the flags stay.
void CLEAR_DIR_ROWS(DirRows& rows);
// Row 1 becomes row 0, and the freed row comes in, cleared, as the last.
void SCROLL_DIR_ROWS_DOWN(DirRows& rows);
// The rows move down by one, and row 0 comes in cleared.
void SCROLL_DIR_ROWS_UP(DirRows& rows);

}  // namespace mrv
