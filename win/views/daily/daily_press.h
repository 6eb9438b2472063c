// The left button in the daily view: a press selects what lies under it (the hit test makes its pane the
// requested one and its item the selected one) and, on an item, shows the item's originator, times and date
// in the drag texts of the status line, where the busy bar was; the release hides them again. A guest without
// the right to open items, or whose details are withheld, is told so at the press. Moving items by the mouse
// is not part of this view yet: a press never starts a drag.
#pragma once

#include "platform/win/core/types.h"
#include "store/books/book_format.h"

namespace mrv::views {

struct DailyViewState;

inline constexpr win::UINT MSG_SHOW_DRAG_TEXTS = 1545;
inline constexpr win::UINT MSG_HIDE_DRAG_TEXTS = 1546;

// The hit result bit of a press on an item's body.
inline constexpr int kHitBodyGrabbed = 0x80;

// The item's times, date and originator become the marked range and the drag texts show them.
void MARK_DAILY_ITEM(DailyViewState& s, const ItemRecord& item);

// WM_LBUTTONDOWN and WM_LBUTTONUP at a point of the view's client area.
void DAILY_LEFT_PRESS(DailyViewState& s, win::POINT point);
void DAILY_LEFT_RELEASE(DailyViewState& s);

// 1545: the drag texts from the marked range, its date and owner text; the first time they replace the busy
// bar. 1546: the busy bar back.
void SHOW_DAILY_DRAG_TEXTS(DailyViewState& s);
void HIDE_DAILY_DRAG_TEXTS(DailyViewState& s);

// WM_LBUTTONDOWN, WM_LBUTTONUP, 1545 and 1546; false for another message.
bool daily_press_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
