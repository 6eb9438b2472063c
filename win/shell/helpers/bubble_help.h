// Bubble help and button levels through the companion library mrvw3dll: each entry is looked up by name at
// every call, and a missing library or entry makes the call do nothing (0). Turning automatic bubble help on
// or off also checks the main menu's item 16 and keeps the choice in "Marovane.ini".
#pragma once

#include <string>

#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

inline constexpr int kAutoBubbleMenuItem = 16;

int ENABLE_BUBBLE_HELP(Shell& shell, win::HWND window, win::HWND dialog, const std::string& help_name);
int DISABLE_BUBBLE_HELP(Shell& shell);
void TOGGLE_AUTO_BUBBLE_HELP(Shell& shell);
int SET_BUTTON_LEVEL(Shell& shell, int value, int level);

// The companion library's entries, for GetProcAddress(...).as<...>().
using EnableBubbleHelpProc = int (*)(win::HWND window, win::HWND dialog, win::HWND main, win::HINSTANCE program,
                                     const char* help_name, win::DWORD fonts);
using DisableBubbleHelpProc = int (*)();
using AutoBubbleHelpProc = int (*)(int on);
using SetButtonLevelProc = int (*)(int value, int level);

}  // namespace mrv::shell
