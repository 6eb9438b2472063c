// The monthly view "MonthlyDlg" (MONTHLYDLG): one month as 31 narrow day columns under one time scale, each
// filled with the busy quarter hours of the persons chosen (EditGuests, as the editor and the pickers keep them):
// off-work hours shaded, the current user navy, the others cyan, both at once patterned, resources red. People
// and Resources choose the persons; a person picked in the lists is zoomed on (his month alone in dark grey);
// a drag down a day's column marks a range, which is booked through the item editor with the date, time and
// persons preset, after a menu of the conflicts when someone is busy. One monthly view exists at a time; the
// client's services reach it through MonthlyViewHost.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "win/views/daily/daily_services.h"

namespace mrv::views {

inline constexpr win::UINT MSG_MONTHLY_REBUILD = 1525, MSG_MONTHLY_CAPTURE = 1535, MSG_MONTHLY_REPAINT = 1538,
                           MSG_MONTHLY_RELOAD = 1539;

struct MonthlyViewState;

struct MonthlyViewHost {
  MonthlyViewHost();
  ~MonthlyViewHost();  // the view's state is complete only in the view
  Session* session = nullptr;  // SelectedDate, CurrentUser, EditGuests, the books
  const DosDate* today = nullptr;  // Today
  std::function<std::string(int)> text;              // the numbered texts
  std::function<std::string(const DosDate&)> date_text;  // FORMAT_DATE_TEXT
  std::function<std::string(HourMinute)> time_text;  // FORMAT_TIME_HM
  std::function<void(win::HWND)> select_guests;      // People: SELECT_ITEM_GUESTS
  std::function<void(win::HWND)> select_members;     // Resources: SELECT_GROUP_MEMBERS
  std::uint16_t* guest_picker_flags = nullptr;       // GuestPickerFlags, 0x0C00 for the pickers' calls
  std::uint16_t* member_picker_flags = nullptr;      // MemberPickerFlags
  std::function<void()> guest_denied;                // SHOW_GUEST_DENIED
  win::HWND main_window{};
  int quarters_per_row = 4;  // DailyTimePeriod
  int top_hour = 7;          // TopHourMonthly
  int nonwork_pattern = 1;   // NonWorkPattern
  win::COLORREF background = win::RGB(255, 255, 128);
  DailyServices* services = nullptr;  // the editor
  EditorSwitches* editor = nullptr;   // NewItemMode, PresetEntry
  std::unique_ptr<MonthlyViewState> view;
};

// Creates the view (modeless, a child of the main window) and shows it.
win::HWND open_monthly_view(MonthlyViewHost& host, win::HINSTANCE instance, win::HWND parent);

win::BOOL MONTHLYDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
