// DefWindowProc: what a window does with a message its procedure leaves to the system, including drawing its
// frame and caption and telling where a point lies in it (WM_NCHITTEST).
#pragma once

#include "platform/win/types.h"

namespace mrv::win {

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace mrv::win
