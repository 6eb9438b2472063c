// The month navigator "CalendarDlg" beside the list view: the selected date's month and the next one as two month
// grids, the weekday, the day's holiday or special-day title (the banner text while no user is open), the day's
// item counts, and buttons to step by day and month, go to today and type a date. Every change of date goes
// through MSG_SET_DATE, which sets SelectedDate and tells the list view. The same routines fill the grids and
// banners of the daily view when no navigator is open. A date in the month shown only re-marks the grid; another
// month reloads the titles and redraws both grids. The client's services reach it through NavigatorHost.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "win/views/month_grid/month_grid.h"

namespace mrv::views {

inline constexpr win::UINT MSG_SET_DATE_QUIET = 1080;  // as MSG_SET_DATE, without telling the list view
inline constexpr win::UINT MSG_TYPE_DATE = 1072;
inline constexpr win::UINT MSG_LIST_RELOAD_DATE = 1029;
inline constexpr int kBannerText = 278;

struct NavigatorHost {
  Session* session = nullptr;  // SelectedDate, CurrentUser, ItemKind, the month's day titles
  DosDate* today = nullptr;    // Today
  win::HWND navigator_window{};  // NavigatorWindow
  const win::HWND* daily_view = nullptr;  // DailyView
  const win::HWND* list_view = nullptr;   // ListView
  const win::HWND* item_editor = nullptr;  // ItemEditorWindow
  bool day_of_year = false;  // the DailyDOY setting
  std::function<std::string(int)> text;                               // the numbered texts
  std::function<std::string(const DosDate&, int)> format_date;        // FORMAT_INTL_DATE
  // The string dialog for a typed date: the answer, or nothing when cancelled.
  std::function<std::optional<std::string>(win::HWND, const std::string&)> ask_date;
  std::function<void()> read_today;           // GET_TODAY
  std::function<void()> update_item_counts;   // UPDATE_ITEM_COUNTS (0)
  std::function<void()> show_user_title;      // SHOW_USER_TITLE
  std::function<void(win::HWND)> paint_splash;  // the splash bitmap beside the navigator
  std::function<void(int, const DosDate&)> load_titles;  // LOAD_MONTH_DAY_TITLES
  MonthGridData grids;
  DosDate titles_date{};  // the date whose month the title table holds
  bool force_titles = false;
  bool skip_titles = false;
  bool title_shown = false;  // control 156 holds a day's title, not the banner text
};

// The program's navigator host, one per program rather than one window's: the navigator window, the daily view's
// navigator block and timer and every month grid share its one selected date, today and day titles. Each program
// runs on a thread of its own, which holds it. Installing it installs its grids' data too.
void set_navigator_host(NavigatorHost* host);
NavigatorHost* navigator_host();

win::BOOL CALENDARDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// Creates the navigator from "CalendarDlg" as a child of the parent at (x, y).
win::HWND open_month_navigator(NavigatorHost& host, win::HINSTANCE instance, win::HWND parent, int x, int y);

// The date a navigation command gives from d: 153 / 154 a year on / back, 507 / 508 a month back / on with the
// day cut to the month's length, 509 today (read afresh), 510 / 511 a day back / on; false for another command.
bool NAVIGATION_DATE(NavigatorHost& host, int command, DosDate& d);
// 1072: asks for a date (prompt kind 54) with SelectedDate as the start; a valid answer is sent to the window as
// MSG_SET_DATE, another beeps, a cancel does nothing.
void TYPE_NAVIGATOR_DATE(NavigatorHost& host, win::HWND window);
void SET_NAVIGATOR_DATE(NavigatorHost& host, const DosDate& date);
void SHOW_NAVIGATOR_MONTHS(NavigatorHost& host, win::HWND window, const DosDate& date);
// Flag 2: the full date with the day-of-year and week suffix.
void SET_DATE_BANNER(NavigatorHost& host, win::HWND window, const DosDate& date, int id, int flags);
// The week of the year: 0 before the year's first Sunday.
int week_of_year(const DosDate& date);

}  // namespace mrv::views
