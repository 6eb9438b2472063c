// The weekly view's mouse: the hit test (1541) selects the column under the point and the item whose box holds
// it, and tells an item's drag handle (its top, middle and bottom) from its body; a double click opens the item
// under the pointer or adds one at the quarter hour under it.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::views {

struct WeeklyViewState;

inline constexpr win::UINT MSG_WEEKLY_HIT_TEST = 1541;

// The hit result bits of the point (kWeeklyHit...); the column and item under it are selected.
int WEEKLY_HIT_TEST(WeeklyViewState& s, win::POINT p);

// The mouse's messages and 1541; false for another message.
bool weekly_press_message(WeeklyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
