// The file dialog for choosing an entry form: a name, a directory or a pattern typed or picked from the list
// of the current directory's files, subdirectories and drives. A name that is neither a listable pattern, a
// directory nor a file (with or without ".OVL") beeps and keeps the dialog open; "C&lear" chooses no form.
#pragma once

#include <string>

#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

inline constexpr int kClearForm = 503;
inline constexpr win::UINT kFormListAttributes = 0x4010;  // files, directories and drives

// `buffer` holds the pattern (the forms directory with "*.OVL"); 1 with the chosen file's full path in it, 1
// with it empty after "C&lear", 0 after Cancel.
int RUN_FILE_OPEN_DLG(Shell& shell, std::string& buffer, win::UINT attributes);
win::BOOL FILEOPENDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell
