// The working-hours dialog: the user's WorkHours record with each weekday's start, end and day off, whose
// non-work map (the quarter hours before the start and from the end on; a day off all of them) the free-time
// search and the availability others see are made from. A time that cannot be read keeps the dialog on it.
#pragma once

#include "platform/win/core/types.h"
#include "store/base/slot_map.h"
#include "store/dates/dos_date.h"
#include "win/shell/shell.h"

namespace mrv::shell {

inline constexpr win::LPARAM kWorkingHoursHelp = 922;

// The quarter hours 0 to start - 1 and end to 95 set (nothing after an end of 24:00).
SlotMap nonwork_map(HourMinute start, HourMinute end);

// Runs "WorkingHours" modally over the active window; 1 when saved. A guest is refused.
int RUN_WORKING_HOURS_DLG(Shell& shell);
win::BOOL WORKING_HOURS_PROC(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell
