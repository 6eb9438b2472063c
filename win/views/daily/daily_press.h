// The left button in the daily view: a press selects what lies under it (the hit test makes its pane the
// requested one and its item the selected one) and starts a drag, whose originator, times and date the drag
// texts of the status line show where the busy bar was. On an appointment's marker bar it moves the start, the
// end or both (the times never cross, the length kept at the day's ends); on an item's body it carries the item
// to a day of the month grids, to the date banner (for a picked date) or to the trash; in empty grid space of
// the active appointment pane it marks a range downwards for a new appointment (or the menu when the range
// meets one). The grid scrolls to keep the dragged times in sight, the band in the pane shows them. A release
// that changed something commits the move (a group appointment asks first; Shift keeps the item and saves a
// copy) and shows the day it went to. A guest without the right to open items, or whose details are withheld,
// is told so at the press.
#pragma once

#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"
#include "win/views/item_actions/drag_feedback.h"
#include "win/views/item_actions/item_move.h"

namespace mrv::views {

struct DailyViewState;

inline constexpr win::UINT MSG_SHOW_DRAG_TEXTS = 1545;
inline constexpr win::UINT MSG_HIDE_DRAG_TEXTS = 1546;

// The hit result bit of a press on an item's body.
inline constexpr int kHitBodyGrabbed = 0x80;

inline constexpr win::UINT MSG_DAILY_DRAG_FEEDBACK = 1540, MSG_DAILY_COMMIT_MOVE = 1548;

// Drag modes: the marker bar's middle, top and bottom; the sweep; the body (with kDailyDragFixed when the item
// may not change its date).
inline constexpr int kDailyDragMove = 1, kDailyDragStart = 2, kDailyDragEnd = 4, kDailyDragSweep = 0x0C,
                     kDailyDragBody = 0x10, kDailyDragFixed = 0x20;

// The drag's own state; its times, date and owner text are the view's marked range (DailyActionState).
struct DailyDrag {
  int mode = 0;
  HourMinute item_start = 0, item_end = 0;  // the item's own times, back while the pointer is off the grid
  int duration = 1;                         // quarter hours
  int grab = 0;                             // slot of the start less the slot under the press
  bool has_guests = false;
  int press_y = 0;
  win::POINT last{};
  win::RECT band{}, drawn_band{};  // the feedback as it should stand and as it is drawn (inverted)
  win::HCURSOR saved_class_cursor{}, cursor{};
  DragCursors cursors;
  bool captured = false;
  bool erased = false;  // the paint's background was erased: the grid under the band is gone
  std::optional<ItemMove> pending;  // the move 1548 commits
  MoveResult last_move = MoveResult::kRefused;
};

// The item's times, date and originator become the marked range and the drag texts show them.
void MARK_DAILY_ITEM(DailyViewState& s, const ItemRecord& item);

// WM_LBUTTONDOWN, WM_MOUSEMOVE and WM_LBUTTONUP at a point of the view's client area (keys: the key state).
void DAILY_LEFT_PRESS(DailyViewState& s, win::POINT point);
void DAILY_MOUSE_MOVE(DailyViewState& s, win::POINT point);
void DAILY_LEFT_RELEASE(DailyViewState& s, win::POINT point, win::WPARAM keys);
// 1540: the band from the dragged times, the grid scrolled to keep them in sight (the pointer with it).
void DAILY_DRAG_FEEDBACK(DailyViewState& s, bool starting);
// The drawn band made the wanted one, in the view's paint.
void PAINT_DAILY_DRAG_BAND(DailyViewState& s, win::HDC dc);

// 1545: the drag texts from the marked range, its date and owner text; the first time they replace the busy
// bar. 1546: the busy bar back.
void SHOW_DAILY_DRAG_TEXTS(DailyViewState& s);
void HIDE_DAILY_DRAG_TEXTS(DailyViewState& s);

// The mouse's messages, 1540, 1545, 1546 and 1548; false for another message.
bool daily_press_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
