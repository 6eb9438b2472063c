// The yearly navigator "YearNavigator": the twelve months of one year as small month grids, with the current
// user's holidays, special days, vacations and multi-day appointments in their colours, today in maroon and
// the picked days in black, a legend below and the year in a list above (1950 to 2098). A press on a day picks
// it; with a range asked for, a drag marks the days from the press to the release, in either direction, and the
// release closes the dialog; for one date a release on the pressed day does. A right click tells the day of the
// year and the week. The caller's dates are written at the close, only those picked (Esc after a press still
// hands back the pressed day), a range always with its start first. The month titles it reads for the colours
// leave the client's own month table as it was.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/dates/dos_date.h"
#include "win/views/navigator/navigator.h"

namespace mrv::views {

inline constexpr int kYearCombo = 100, kFirstMonthArea = 201, kYearFrame = 603, kYearLegend = 3400;
inline constexpr int kFirstListedYear = 1950, kLastListedYear = 2098;

struct YearNavigatorState {
  NavigatorHost* host = nullptr;
  DosDate* start = nullptr;  // the caller's dates; no end: one date is picked
  DosDate* end = nullptr;
  DosDate picked_start{}, picked_end{};  // year 0: nothing picked
  int year = 0;                          // the year shown
  std::array<std::array<std::uint8_t, 32>, 12> marks{};  // title flags by month and day
  std::array<std::string, 7> day_names;
  std::array<win::RECT, 12> areas{};
  bool held = false;  // the left button went down on a day
  win::HFONT combo_font{}, grid_font{};
  win::HBRUSH grey{}, cyan{}, blue{}, yellow{}, maroon{};
};

// Cell 0 is the month's name row, 1-7 the weekday names, 8-49 the days in six rows; a cell reaches one pixel
// into its neighbours, so they share their edges.
win::RECT YEAR_CELL_RECT(const win::RECT& area, int cell);

// How a day is drawn by its title flags (MarkKind): its fill and its number's colour.
struct YearDayLook {
  win::COLORREF fill = 0;
  win::COLORREF text = 0;
  bool operator==(const YearDayLook&) const = default;
};
YearDayLook YEAR_DAY_LOOK(std::uint8_t title_flags, bool valid, bool today, bool picked);
// The picked days by month and day (a range across the year's end marks nothing).
bool YEAR_DAY_PICKED(const YearNavigatorState& s, int month, int day);

// The date of a point of one month's area of the year: the cells before the first and after the last day give
// days of the neighbouring months; nothing off the day rows.
std::optional<DosDate> YEAR_AREA_DATE(const win::RECT& area, int year, int month, win::POINT p);
// The same over the twelve areas of the dialog.
bool YEAR_POINT_TO_DATE(win::POINT p, const YearNavigatorState& s, DosDate& out);

// The title flags of every day of the year (LOAD_MONTH_DAY_TITLES twelve times; the session's table kept).
void LOAD_YEAR_MARKS(YearNavigatorState& s);
// The three lines of the information pop-up: the date, its day of the year, its week (0 before the first Sunday).
std::array<std::string, 3> year_date_info(const YearNavigatorState& s, const DosDate& date);

void DRAW_YEAR_MONTH(YearNavigatorState& s, win::HDC dc, const win::RECT& area, int month);
void INVALIDATE_YEAR_MONTHS(win::HWND dialog, const YearNavigatorState& s, int first_month, int last_month);
void SHOW_DATE_INFO_MENU(YearNavigatorState& s, win::HWND dialog, win::POINT p, const DosDate& date);

// The state of the dialog of that window, or null.
YearNavigatorState* year_navigator_state(win::HWND dialog);

win::BOOL YEARNAVIGATORDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// Runs the dialog modally over the owner; 0. The picked dates are in *start (and *end, when given).
int RUN_YEAR_NAVIGATOR(NavigatorHost& host, win::HINSTANCE instance, win::HWND owner, DosDate* start, DosDate* end);

}  // namespace mrv::views
