// Directory listings in list and combo boxes, over the program's DOS drive (dos_drive.h): the files that
// match a pattern, by their DOS names; with DDL_DIRECTORY the subdirectories as "[NAME]" (and "[..]" below
// the root); with DDL_DRIVES the drive as "[-c-]"; with DDL_EXCLUSIVE only the kinds asked for. DlgDirList
// lists a path in a dialog's list box, makes its directory the current one, leaves only the pattern in the
// path buffer and writes the current directory into a static; DlgDirSelect reads the selection back:
// "NAME\" or "c:" for a directory or drive (TRUE), a file's name otherwise (a "." added when it has no
// extension). The ComboBox forms do the same with a combo box.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

int DlgDirList(HWND dlg, LPSTR path_spec, int list_id, int static_id, UINT file_type);
BOOL DlgDirSelect(HWND dlg, LPSTR out, int list_id);
int DlgDirListComboBox(HWND dlg, LPSTR path_spec, int combo_id, int static_id, UINT file_type);
BOOL DlgDirSelectComboBox(HWND dlg, LPSTR out, int combo_id);

// LB_DIR and CB_DIR: adds the entries for a pattern with `add_message`; the index of the last one added, or
// LB_ERR when the pattern's directory cannot be listed.
LRESULT add_directory_entries(HWND control, UINT file_type, const char* pattern, UINT add_message);

}  // namespace mrv::win
