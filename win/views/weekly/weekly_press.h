// The weekly view's mouse: the hit test (1541) selects the column under the point and the item whose box holds
// it, and tells an item's drag handle (its top, middle and bottom) from its body. A press on empty grid marks a
// range downwards (a new appointment there, or the menu over a range that meets one); on a handle it moves the
// item's start, end or both, the times never crossing; on the body it carries the item to another day, onto the
// trash or onto "Month" for a picked date. The grid scrolls to keep the dragged times in sight, the status line
// shows the originator, date and times. A drop that changed something commits the move (a group appointment
// asks first); Shift keeps the item and saves a copy. A double click opens the item under the pointer or adds one
// at the quarter hour under it; the right button opens the menu of what can be done there.
#pragma once

#include "platform/win/core/types.h"
#include "win/views/item_actions/item_move.h"

namespace mrv::views {

struct WeeklyViewState;

inline constexpr win::UINT MSG_WEEKLY_HIT_TEST = 1541;

// The hit result bits of the point (kWeeklyHit...); the column and item under it are selected.
int WEEKLY_HIT_TEST(WeeklyViewState& s, win::POINT p);

// 1548: the move committed (COMMIT_ITEM_MOVE); the selected column is applied again after it.
MoveResult COMMIT_WEEKLY_MOVE(WeeklyViewState& s, const ItemMove& move);

// The mouse's messages and 1541; false for another message.
bool weekly_press_message(WeeklyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
