// The Repeat dialog "RepeatDlg", opened from the item editor for appointments and tasks: how the edited item
// repeats (daily, weekly, monthly by weekday or by day, yearly) and how often. It reads EditItem's date for its
// start values and writes only the session's repeat rule, at OK; None takes the rule away then, and Cancel
// leaves it as it was. A field that makes no rule keeps the dialog open on it. The option chosen last is the
// client's for the next opening.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

win::BOOL REPEATDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Modal over the owner: the option of the rule the session holds at the close (kRepDaily, kRepWeekly,
// kRepMonthly, kRepYearly), 0 for none.
int RUN_REPEAT_DLG(ClientShell& client, win::HWND owner);

}  // namespace mrv::shell
