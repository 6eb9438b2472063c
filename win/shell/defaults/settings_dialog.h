// What the user's own settings dialogs (personal defaults, working hours) share: they run modally over the active
// window on a call record made for the run, which the dialog finds again from its DWL_USER word; a guest working
// in another user's calendar is refused before the dialog opens.
#pragma once

#include "platform/win/win16.h"
#include "win/kit/dialogs/standard_messages.h"
#include "win/shell/shell.h"

namespace mrv::shell {

// The call record of a settings dialog, kept in DWL_USER at WM_INITDIALOG.
template <class Call>
Call& settings_call_of(win::HWND dlg) {
  return *win::ParamPtr<Call>(static_cast<win::DWORD>(win::GetWindowLong(dlg, win::DWL_USER)));
}

// Runs the dialog on a fresh Call{shell}; 1 when saved, 0 when cancelled or refused.
template <class Call>
int run_settings_dialog(Shell& shell, const char* name, win::DLGPROC dialog_proc) {
  if (shell.session.client.guest_access) {
    SHOW_GUEST_DENIED(shell);
    return 0;
  }
  Call call{shell};
  win::ParamRef<Call> param(&call);
  win::DLGPROC proc = win::MakeProcInstance(dialog_proc, shell.instance);
  const int result = win::DialogBoxParam(shell.instance, name, win::GetActiveWindow(), proc, param);
  win::FreeProcInstance(proc);
  return result == 1 ? 1 : 0;
}

}  // namespace mrv::shell
