// The one-line prompt "AcceptStrDlg": the prompt of the shell's PromptKind (with PromptPrefix and PromptSecond
// after it and a colon when a prefix is set), a plain or a masked field as the kind says (PromptPlain shows a
// masked kind plainly), PromptCaption and PromptInitialText. The answer comes back in the DOS character set,
// upper-cased, at most `longest` characters. The prompt switches are reset when the dialog closes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win/core/types.h"
#include "win/kit/shell.h"

namespace mrv::kit {

// 1 on OK, 0 on Cancel, and 0 for an empty answer to the kinds that take that as Cancel.
int ACCEPT_STRING_DLG(Shell& shell, std::string& answer, std::size_t longest);

win::BOOL ACCEPTSTRDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::kit
