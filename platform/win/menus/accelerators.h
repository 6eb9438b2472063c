// Accelerator tables: loaded from a module's resources, and TranslateAccelerator, which turns a key that the
// table names into WM_COMMAND (lParam MAKELONG(0, 1), the mark of an accelerator in Windows 3.1), or into
// WM_SYSCOMMAND for a command of the system menu. A virtual-key entry matches WM_KEYDOWN / WM_SYSKEYDOWN with
// exactly its Shift, Ctrl and Alt; a character entry matches WM_CHAR / WM_SYSCHAR. When the command is an item
// of the window's menu, the owner hears WM_INITMENU first, and a greyed or disabled item sends nothing.
#pragma once

#include "platform/win/core/handle_table.h"
#include "platform/win/core/types.h"

namespace mrv::win {

using HACCEL = Handle<struct AccelTag>;

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);           // 0 when the module has no such table
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);  // nonzero when the message was taken

}  // namespace mrv::win
