// Stepping out: the user who switches himself "out" says why and when he will be back. OK writes the reason
// and the return time into the 42-byte in/out record of his directory entry, where the others' selection
// dialogs show them, and, when asked, books an appointment in his own book from the current quarter hour to
// the return time (a guest without the Create/Modify right may not ask). The return time is checked when the
// field is left and again on OK: a time at or before the start (other than 0:00, which means midnight) becomes
// start + 15 minutes. Cancel writes nothing; the caller puts the user back "in".
#pragma once

#include <functional>

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr win::UINT MSG_REFRESH_LIST = 1035;

// 1 when the user confirmed with OK, 0 when he cancelled.
int RUN_STEP_OUT_DLG(ClientShell& client);
// The user's in/out state toggled (shown after each change); going out runs the step-out dialog, and when that
// is cancelled he is in again. 1 when the state changed, 0 when it stayed.
int STEP_IN_OR_OUT(ClientShell& client, const std::function<void()>& shown = {});
win::BOOL MINIAPPTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell
