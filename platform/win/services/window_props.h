// Window properties (SetProp, GetProp, RemoveProp): named handles that a program hangs on a window. Names
// compare without regard to case; an atom made with MAKEINTATOM names a property too. A window's properties go
// when the window is gone.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

BOOL SetProp(HWND hwnd, LPCSTR name, WORD value);  // FALSE for no window or no name
WORD GetProp(HWND hwnd, LPCSTR name);              // 0 for none
WORD RemoveProp(HWND hwnd, LPCSTR name);           // the value it had, 0 for none

}  // namespace mrv::win
