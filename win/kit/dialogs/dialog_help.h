// Help from the shell's prompt dialogs: F1 in one of their fields, or their help command 998, posts
// MSG_SHOW_HELP to the dialog, which hands it on to the main window with wParam 1 and help context 901.
#pragma once

#include "platform/win/core/types.h"
#include "win/kit/shell.h"

namespace mrv::kit {

inline constexpr int kHelpCommand = 998;
inline constexpr win::LPARAM kPromptHelpContext = 901;

// Makes F1 in the field post MSG_SHOW_HELP to its dialog.
void ask_help_with_f1(win::HWND field);
void forward_help(Shell& shell);
// The same with another dialog's help context.
void forward_help(Shell& shell, win::LPARAM context);

}  // namespace mrv::kit
