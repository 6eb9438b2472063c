// The message dialog "GiveMsgDlg": a first line and a second one, answered with 13 for OK or Yes, 0 for No and
// for Cancel of a plain message, 27 for Cancel of a question (MessageIsQuestion, cleared after every message).
// An error message (a line that begins, after anything before its first letter, with "EC", "ERROR" or
// "ACCESS") closes itself after 300 one-second ticks and ends the client, unless the shell's options word has
// 0x0800.
#pragma once

#include <string_view>

#include "platform/win/core/types.h"
#include "win/kit/shell.h"

namespace mrv::kit {

int SHOW_MESSAGE_DLG(Shell& shell, std::string_view first, std::string_view second = {});
// The same with texts by number; 0 for no second line.
int SHOW_TEXT_MESSAGE(Shell& shell, int first, int second = 0);

// The dialog procedure of "GiveMsgDlg".
win::BOOL GIVEMSGDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Whether a line is an error message by the words of texts 1009, 1010 and 1011.
bool is_error_line(Shell& shell, std::string_view line);

}  // namespace mrv::kit
