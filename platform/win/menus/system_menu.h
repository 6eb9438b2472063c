// The system menu: each window that asks gets a copy of its own of the standard one, cut to what its style
// allows (a dialog frame keeps Move and Close); before it opens, the items that do not fit the window's state
// (Restore of a normal window, Minimize of a minimized one, ...) are greyed.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

void update_system_menu(HWND hwnd, HMENU menu);

}  // namespace mrv::win
