// The Suggest Appointment Time dialog "SuggestTimeDlg", opened from the item editor: the user gives a range of
// days, a daily window, a duration and whether Saturdays and Sundays count; Next finds the first time at which
// every guest of the edited item is free, and steps on a quarter hour at a time, Back a day back. The fields
// never touch the edited item: only OK with a suggestion shown moves EditItem (and the views' date) to it, for
// the length searched.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"
#include "win/shell/suggest_time/suggest_search.h"
#include "win/views/daily_services.h"

namespace mrv::shell {

// The dialog's own messages: wParam the direction (kSearchNew, kSearchBack, kSearchNext); 1074 wParam 1 with
// the conflict message.
inline constexpr win::UINT MSG_SUGGEST_SEARCH = 1059;
inline constexpr win::UINT MSG_SUGGEST_STEP = 1061;
inline constexpr win::UINT MSG_SUGGEST_RESET = 1074;

win::BOOL SUGGESTTIMEDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Modal over the owner: 0. OK with a suggestion sets SelectedDate, EditItem's dates, start and duration, and
// PresetEntry in the switches.
int RUN_SUGGEST_TIME_DLG(ClientShell& client, win::HWND owner, views::EditorSwitches& switches);

}  // namespace mrv::shell
