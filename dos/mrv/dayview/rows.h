// The row rings and the name cells of the list area (rows 15 to 23): nine item rows over the current day list and
// 27 name cells in three columns of nine, each ring the engine's display ring sized for this screen. A cell is
// 26 columns wide; its columns 19 to 23 hold the entry's five mark characters.
#pragma once

#include "dos/ui/client/client.h"
#include "store/books/display_ring.h"

namespace mrv::dos::ui {

inline constexpr int kNameCellWidth = 26;
inline constexpr int kNameMarkColumn = 19, kNameMarkWidth = 5;

// The item ring with nine rows and the group ring with 27, each cleared, unless they have those sizes already.
void USE_LIST_AREA_RINGS(Session& session);

inline ItemRows& item_rows(Session& session) { return session.rings.items; }
inline NameRows& group_rows(Session& session) { return session.rings.names; }

inline void SET_GROUP_ROW(Session& session, int entry, int row) {
  group_rows(session).SET_NAME_ROW(entry, row, kNameRowFilled);
}
inline void CLEAR_GROUP_ROW(Session& session, int row) { group_rows(session).CLEAR_NAME_ROW(row); }
inline int GET_GROUP_ROW(Session& session, int row) { return group_rows(session).GET_NAME_ROW(row).entry; }
inline void SCROLL_GROUP_ROWS_DOWN(Session& session) { group_rows(session).SCROLL_NAME_ROWS_DOWN(); }
inline void SCROLL_GROUP_ROWS_UP(Session& session) { group_rows(session).SCROLL_NAME_ROWS_UP(); }
inline void CLEAR_GROUP_ROWS(Session& session) { group_rows(session).CLEAR_NAME_ROWS(); }

constexpr int GET_NAME_ROW_Y(int cell) { return 15 + cell % 9; }
constexpr int GET_NAME_COLUMN_X(int cell) { return 1 + kNameCellWidth * (cell / 9); }

// Five blanks over the mark columns of the cell.
void CLEAR_NAME_MARK(Client& client, int cell);
// 78 blanks over columns 0 to 77 of row 24 in the key-line colour.
void CLEAR_PROMPT_LINE(Client& client);

}  // namespace mrv::dos::ui
