// "Select Date" (GETMRVDATEDLG): one date picked on two month calendars. The dialog moves SelectedDate as the
// user steps (a month or a day back or on, a year, today, a typed date, a day clicked on a calendar), each
// step checked against the installed range (a beep outside it); Ok hands the date back. PICK_DATE runs it
// from a date and puts SelectedDate back as it was however the dialog ends, so the caller decides what the
// picked date changes.
#pragma once

#include <optional>

#include "platform/win/core/types.h"
#include "store/dates/dos_date.h"
#include "win/views/navigator/navigator.h"

namespace mrv::shell {

struct ClientShell;

win::BOOL GETMRVDATEDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The dialog over the navigator host's date: 1 when a date was picked (into `date`), 0 for Esc or the close box.
int RUN_DATE_PICKER(views::NavigatorHost& host, win::HINSTANCE instance, win::HWND owner, DosDate& date);

// PICK_DATE: the date picked from `from`, nullopt when cancelled or left as it was; SelectedDate is as it was
// afterwards. With the yearly navigator chosen in the display settings, or with an end date (a range, which
// it picks too), the yearly navigator picks instead of "Select Date".
std::optional<DosDate> PICK_DATE(ClientShell& client, win::HWND owner, const DosDate& from, DosDate* end = nullptr);

}  // namespace mrv::shell
