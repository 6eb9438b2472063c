// The monthly view "MonthlyDlg" (MONTHLYDLG): one month as 31 narrow day columns under one time scale, each
// filled with the busy quarter hours of the persons chosen (EditGuests, as the editor and the pickers keep them):
// off-work hours shaded, the current user navy, the others cyan, both at once patterned, resources red. People
// and Resources choose the persons; a person picked in the lists is zoomed on (his month alone in dark grey);
// a drag down a day's column marks a range, which is booked through the item editor with the date, time and
// persons preset, after a menu of the conflicts when someone is busy. With MonthlyButtons the tool bar runs
// across the top; the status line shows today's date and the clock, which the activity messages keep. One
// monthly view exists at a time; the client's services reach it through MonthlyViewHost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "win/views/daily_services.h"
#include "win/views/item_text/item_drawing.h"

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
  std::function<void()> read_today;                  // Today afresh from the clock
  // PAINT_TOOL_BUTTON of tool button 2800-2809 with its picture (in or out, new activity by the client's state).
  std::function<void(win::HDC, const win::RECT&, int id, bool pressed, bool grey)> paint_tool_button;
  std::function<bool()> new_activity_blink;  // NewActivityBlink: news waits
  std::function<bool()> notifier_running;    // NotifierWindow
  std::function<bool()> upgrade_marker;      // CHECK_UPGRADE_MARKER
  // CHECK_INCOMING_ZAPCHAT and SET_NEW_ACTIVITY_INDICATORS with the words of an activity message.
  std::function<void(std::uint16_t word, std::uint16_t extra, win::UINT message)> report_activity;
  // The string dialog for a typed date (prompt kind 54): the answer, or nothing when cancelled.
  std::function<std::optional<std::string>(win::HWND, const std::string&)> ask_date;
  std::function<void(win::HWND owner, std::uint32_t entry)> card_file;  // RUN_NAMBOX_DLG on a directory entry
  // Bubble help: ENABLE_BUBBLE_HELP under "MonthlyDlgHelp" when it is available (false when not),
  // DISABLE_BUBBLE_HELP, and SET_BUTTON_LEVEL of a control.
  std::function<bool(win::HWND view)> bubble_help_on;
  std::function<void()> bubble_help_off;
  std::function<void(int id, int level)> button_level;
  win::HWND main_window{};
  int toolbar_height = 3;    // 64 with the tool bar (MonthlyButtons)
  int quarters_per_row = 4;  // DailyTimePeriod
  int top_hour = 7;          // TopHourMonthly
  int nonwork_pattern = 1;   // NonWorkPattern
  win::COLORREF background = win::RGB(255, 255, 128);
  DescriptionFont description_font, time_date_font;  // DescriptionFont, TimeDateFont
  DailyServices* services = nullptr;  // the editor, the in/out step, the other user
  EditorSwitches* editor = nullptr;   // NewItemMode, PresetEntry
  std::unique_ptr<MonthlyViewState> view;
};

// Creates the view (modeless, a child of the main window) and shows it.
win::HWND open_monthly_view(MonthlyViewHost& host, win::HINSTANCE instance, win::HWND parent);

// The state of the monthly view in that window, or null.
MonthlyViewState* monthly_view_state(win::HWND view);

win::BOOL MONTHLYDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
