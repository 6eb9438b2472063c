/*
 * Dialog procedure of a modeless box: OK or Cancel destroys the window, and messages answered with
 * FALSE get the dialog manager's default handling.
 */
#include "monitor/localcopy/copy_wait_box.h"

#include "platform/win/win16.h"

namespace mrv::monitor {

win::BOOL COPYFILEDLGPROC(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  switch (message) {
    case win::WM_INITDIALOG:
      return win::TRUE;
    case win::WM_COMMAND:
      if (wParam == win::IDOK || wParam == win::IDCANCEL) {
        win::DestroyWindow(dlg);
        return win::TRUE;
      }
      break;
  }
  return win::FALSE;
}

}  // namespace mrv::monitor
