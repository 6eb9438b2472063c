// The dialog keys (IsDialogMessage): Tab and Shift+Tab step through the controls with WS_TABSTOP, the arrow keys
// through the controls of a group (from a WS_GROUP control up to the next; radio buttons are checked as the
// focus reaches them), Enter presses the focused push button or else the default button (id 1 when none is
// set), Esc gives the Cancel command (id 2), and a control's mnemonic ("&N", or Alt+N) presses or focuses it.
// Hidden and disabled controls are skipped. A control that answers WM_GETDLGCODE with DLGC_WANTALLKEYS gets
// every key itself; DLGC_WANTTAB, DLGC_WANTARROWS and DLGC_WANTCHARS keep those keys for the control.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

BOOL IsDialogMessage(HWND dlg, MSG* msg);  // TRUE when the message was for the dialog (then it was handled)
HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous);  // control 0: from the start (or the end)
HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous);

}  // namespace mrv::win
