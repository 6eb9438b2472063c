// The import and export dialog "XferonDlg": the user picks a kind of exchange, and the entry he last kept for
// that kind comes back into the controls; switching kinds keeps each kind's own choices in the record, OK
// saves the record and carries out the entry (the run step), Cancel leaves the record as it was. The laptop
// synchronisation command asks for the other database's directory and exchanges the two sides' files.
#pragma once

#include "platform/win/core/types.h"
#include "win/kit/shell.h"

namespace mrv::accessories {

struct XferonDialogHost {
  kit::Shell* shell = nullptr;
  win::HWND refreshed = 0;  // the view told to reload (1035) after the dialog
};

// RUN_XFERON_DLG: the dialog run modally, then the view refreshed; the dialog's result.
int RUN_XFERON_DLG(XferonDialogHost& host, win::HWND owner);

win::BOOL XFERONDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// SYNC_OUTRIDER: the other directory asked ("Outrider Sychronize", the INI's "OutriderDir" as its default)
// and the files exchanged; the directory kept in the INI once it holds a database.
void SYNC_OUTRIDER(kit::Shell& shell);

}  // namespace mrv::accessories
