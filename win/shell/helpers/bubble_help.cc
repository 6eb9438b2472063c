/*
 * Forwards bubble help and button level calls to functions exported by a separately loaded
 * library. entry() finds the export and the caller casts it to the signature in the header, so
 * both sides must agree on it. The automatic setting lives in shell.auto_bubble.
 */
#include "win/shell/helpers/bubble_help.h"

#include "platform/win/win16.h"
#include "win/views/frame_commands.h"

namespace mrv::shell {
namespace {

win::FARPROC entry(Shell& shell, const char* name) {
  if (!shell.companion_library) return nullptr;
  return win::GetProcAddress(shell.companion_library, name);
}

// Packs two font handles into one argument, the bold one in the high word: 0x0012 and 0x0034 give
// 0x00340012.
win::DWORD font_pair(const Shell& shell) {
  return static_cast<win::DWORD>(static_cast<win::WORD>(shell.objects.description_font)) |
         static_cast<win::DWORD>(static_cast<win::WORD>(shell.objects.description_bold)) << 16;
}

}  // namespace

int ENABLE_BUBBLE_HELP(Shell& shell, win::HWND window, win::HWND dialog, const std::string& help_name) {
  win::FARPROC proc = entry(shell, "EnableBubbleHelp");
  if (!proc) return 0;
  return proc.as<EnableBubbleHelpProc>()(window, dialog, shell.main_window, shell.instance, help_name.c_str(),
                                         font_pair(shell));
}

int DISABLE_BUBBLE_HELP(Shell& shell) {
  win::FARPROC proc = entry(shell, "DisableBubbleHelp");
  return proc ? proc.as<DisableBubbleHelpProc>()() : 0;
}

// The flag flips even without the library, so the menu check and the profile entry still follow
// it.
void TOGGLE_AUTO_BUBBLE_HELP(Shell& shell) {
  shell.auto_bubble = !shell.auto_bubble;
  if (win::FARPROC proc = entry(shell, "AutoBubbleHelp")) proc.as<AutoBubbleHelpProc>()(shell.auto_bubble ? 1 : 0);
  if (shell.main_window)
    win::CheckMenuItem(win::GetMenu(shell.main_window), kCmdAutoHelpBubbles,
                       win::MF_BYCOMMAND | (shell.auto_bubble ? win::MF_CHECKED : win::MF_UNCHECKED));
  win::WritePrivateProfileString("Marovane", "AutoBubbleDisplay", shell.auto_bubble ? "Y" : "N", "Marovane.ini");
}

// The mask passes just the low byte of the level: 0x102 arrives as 2.
int SET_BUTTON_LEVEL(Shell& shell, int value, int level) {
  win::FARPROC proc = entry(shell, "SetButtonLevel");
  return proc ? proc.as<SetButtonLevelProc>()(value, level & 0xFF) : 0;
}

}  // namespace mrv::shell
