/*
 * Turns F1 in a dialog's field into a help message to the parent and passes help requests on to
 * the main window if it exists.
 */
#include "win/kit/dialogs/dialog_help.h"

#include "platform/win/win16.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

LRESULT f1_field_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_F1) {
    PostMessage(GetParent(hwnd), MSG_SHOW_HELP, 0, 0);
    return 0;
  }
  // The class still holds the original procedure, since only this window's was replaced.
  return CallWindowProc(WNDPROC(GetClassLong(hwnd, GCL_WNDPROC)), hwnd, message, wParam, lParam);
}

}  // namespace

void ask_help_with_f1(HWND field) { SetWindowLong(field, GWL_WNDPROC, static_cast<LONG>(WNDPROC(f1_field_proc))); }

void forward_help(Shell& shell) { forward_help(shell, kPromptHelpContext); }

void forward_help(Shell& shell, LPARAM context) {
  if (IsWindow(shell.main_window)) PostMessage(shell.main_window, MSG_SHOW_HELP, 1, context);
}

}  // namespace mrv::kit
