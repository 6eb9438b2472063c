// The search prompt "GetFindStrDlg": a search text of at most 32 characters and the range of dates to search
// (the shell's FindFromDate and FindToDate), shown and read in the international form; a date field is read
// and written back in that form as it loses the focus.
#pragma once

#include <string>

#include "platform/win/core/types.h"
#include "win/kit/shell.h"

namespace mrv::kit {

// 1 on OK with a search text (in the DOS character set, in `answer`), else 0; the dates are read in either case.
int GET_FIND_STRING(Shell& shell, std::string& answer);

win::BOOL GETFINDSTRDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::kit
