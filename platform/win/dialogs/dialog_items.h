// The dialog manager's shortcuts to a dialog's controls by number: texts, numbers and the check of buttons.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

void SetDlgItemText(HWND dlg, int id, LPCSTR text);
int GetDlgItemText(HWND dlg, int id, LPSTR buffer, int size);
void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL is_signed);
// The number the control's text holds (blanks before it skipped); *translated says whether it held one that fits.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL is_signed);
void CheckDlgButton(HWND dlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, int id);
// Checks the radio button `check` and clears the others numbered first to last.
void CheckRadioButton(HWND dlg, int first, int last, int check);

}  // namespace mrv::win
