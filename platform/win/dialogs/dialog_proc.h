// The dialog class and its window procedure DefDlgProc, with the return conventions of Windows 3.1: the dialog
// procedure sees each message first; when it returns FALSE the dialog's default handling runs; when it returns
// TRUE the message's result is DWL_MSGRESULT, except for WM_CTLCOLOR (the procedure returns the brush),
// WM_INITDIALOG (TRUE: set the focus to the control in wParam; FALSE: the procedure set it), WM_COMPAREITEM,
// WM_VKEYTOITEM, WM_CHARTOITEM and WM_QUERYDRAGICON, whose result is what the procedure returned.
//
// The default handling erases with the brush that WM_CTLCOLOR (CTLCOLOR_DLG) gives, turns WM_CLOSE into the
// Cancel command, keeps the focus control across deactivation, answers DM_GETDEFID and DM_SETDEFID, and moves
// the focus for WM_NEXTDLGCTL. A dialog class of a program's own calls DefDlgProc for what it leaves and
// reserves DLGWINDOWEXTRA window words.
#pragma once

#include <optional>

#include "platform/win/core/procs.h"
#include "platform/win/core/types.h"

namespace mrv::win {

using DLGPROC = Proc<BOOL (*)(HWND, UINT, WPARAM, LPARAM)>;

inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_DLGPROC = 4;
inline constexpr int DWL_USER = 8;
inline constexpr int DLGWINDOWEXTRA = 30;
inline constexpr const char* kDialogClassName = "#32770";

LRESULT DefDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// Helpers for the layer's own code.

// The dialog manager's words of a dialog, after the three DWL_ longs.
struct DialogWords {
  LONG result = 0;
  WORD flags = 0;
  HFONT font;
  HWND saved_focus;
  WORD default_id = 0;
  WORD base_x = 0;  // the dialog units of its font: a quarter of base_x, an eighth of base_y
  WORD base_y = 0;
};
enum DialogFlag : WORD { kDialogMade = 1, kDialogEnded = 2, kDialogModal = 4, kOwnerDisabled = 8, kOwnFont = 16 };

bool is_dialog(HWND hwnd);  // made by the dialog manager
DialogWords dialog_words(HWND dlg);
void set_dialog_words(HWND dlg, const DialogWords& words);

// The dialog procedure's result when it took the message (for a dialog class that answers before the default).
std::optional<LRESULT> dialog_proc_answer(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// Moves the focus to a control as the dialog keys do: an edit control's text is selected whole.
void focus_dialog_control(HWND dlg, HWND control);
// A push button (not an owner-drawn one): it can show as the default button.
bool is_push_button(HWND hwnd);
// Shows as the default button the push button that has the focus, else the dialog's default one.
void follow_default_button(HWND dlg, HWND focus);

}  // namespace mrv::win
