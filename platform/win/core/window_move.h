// Moving a window by its caption: while the left button stays down after a press on the caption, the window
// follows the mouse (a loop of its own, as in Windows 3.1, letting paints and timers through); letting go leaves
// it there, Escape puts it back. The layer draws every frame itself, so on X11 too a window moves this way.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

void track_window_move(HWND hwnd, POINT screen_start);

}  // namespace mrv::win
