// Small window routines shared by the dialogs and views: texts moved between the DOS character set of the
// shared files and the Windows set at a control, repainting and hiding a control, rectangles between client
// and screen coordinates, a look for waiting keys (so that a long list stops filling when the user types) and
// the hourglass around long work.
#pragma once

#include <string>

#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

// The OEM text, converted to the Windows set (at most 511 characters), into the control.
void SET_DLG_TEXT_OEM(win::HWND dialog, int control, const std::string& oem);
// The control's text converted to the OEM set, at most `longest` - 1 characters; the length.
int GET_DLG_TEXT_OEM(win::HWND dialog, int control, std::string& out, int longest);
// Reads the control's text (at most 100 characters) and sets it again, so an owner-drawn control repaints.
void REFRESH_DLG_ITEM(win::HWND dialog, int control);
void HIDE_DLG_ITEM(win::HWND dialog, int control);
// The empty hooks of the selection dialogs and the item editor: nothing, and 0.
int EMPTY_HOOK(win::HWND dialog, int value);
int EMPTY_HOOK_2(win::HWND dialog, int value);

void SCREEN_TO_CLIENT_RECT(win::HWND window, win::RECT& rect);
void CLIENT_TO_SCREEN_RECT(win::HWND window, win::RECT& rect);
bool RECTS_INTERSECT(const win::RECT& a, const win::RECT& b);

// Whether a message in the range waits (PeekMessage with the flags; `message` may be null). With nonzero
// flags, mode 1 counts only a WM_KEYDOWN of a letter A-Z or a digit 0-9, and any other mode says no.
bool KEY_WAITING(win::MSG* message, win::HWND window, win::UINT first, win::UINT last, win::UINT flags, int mode);

// The hourglass, keeping the cursor it replaces in the shell's saved-cursor word; END puts that one back.
void BEGIN_WAIT_CURSOR(Shell& shell);
void END_WAIT_CURSOR(Shell& shell);

}  // namespace mrv::shell
