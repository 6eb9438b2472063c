// Dialogs from templates: modal (DialogBox...) and modeless (CreateDialog...), from a module's dialog resource
// found by name or number, or from a template a program built at run time in a global block
// (DialogBoxIndirect...).
//
// Positions and sizes are dialog units: a quarter of the font's average character width across and an eighth
// of its height down, from the template's font (DS_SETFONT; bold, as Windows 3.1 made it) or the system font. A
// pop-up dialog is placed from its owner's client area (from the screen with DS_ABSALIGN) and kept on the
// screen. The controls are made in template order, which is their tab order; WM_INITDIALOG follows, then the
// dialog shows: a modeless one when its template says WS_VISIBLE, a modal one when its loop first runs idle.
//
// A modal dialog disables its owner while it runs; other windows' timers and paints go on underneath. EndDialog
// (also from WM_INITDIALOG) ends it with a result. A WM_QUIT ends the loop with the result 0 and is posted
// again for the loop outside; an exception from a dialog procedure leaves the owner enabled and the dialog
// destroyed on its way out. DialogBox gives -1 when the dialog cannot be made.
#pragma once

#include "platform/win/dialogs/dialog_proc.h"
#include "platform/win/core/global_memory.h"
#include "platform/win/core/types.h"

namespace mrv::win {

struct DialogTemplate;

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
int DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialog, HWND owner, DLGPROC proc);
int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialog, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
void EndDialog(HWND dlg, int result);

LONG GetDialogBaseUnits();  // of the system font: MAKELONG(across, down)
void MapDialogRect(HWND dlg, RECT* rect);

// Procedure instances were thunks in Windows 3.1; here a procedure is its own instance.
template <class P>
P MakeProcInstance(P proc, HINSTANCE) {
  return proc;
}
template <class P>
void FreeProcInstance(P) {}

// Helpers for the layer's own code: the base units of a font (0: the system font), and a dialog made from a
// decoded template (0 when it cannot be made).
SIZE dialog_base_units(HFONT font);
HWND create_dialog(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal);

}  // namespace mrv::win
