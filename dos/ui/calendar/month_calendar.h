// The month calendar panel beside the menus: the title with the date, the weekday heading with the selected
// day's weekday lit, the month in a seven-column grid (the days of the months around it dim, today bracketed,
// the selected day lit, days with a day mark in the colour of the mark's kind) and the selected day's mark
// title under the grid. The day titles are read again whenever the year, the month or the user differs from
// the ones read last, so another year's or another user's marks never show; a title is at most 20 bytes,
// whatever follows it in the day's header.
#pragma once

#include "dos/ui/client/client.h"
#include "store/dates/calendar.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::ui {

inline constexpr int kTitleRowOffset = 10;  // the mark title's row below the panel's corner
inline constexpr int kTitleColumnOffset = 7;

// A cell's screen place and its weekday (column) or week of the grid (row).
struct CellPlace {
  int place;
  int index;
};
// The column of a day's two digits; the cell begins one column to the left and is four columns wide.
CellPlace GET_DAY_CELL_COLUMN(const Client& client, int first_weekday, int day);
CellPlace GET_DAY_CELL_ROW(const Client& client, int first_weekday, int day);

void DRAW_MONTH_CALENDAR(Client& client, const DosDate& date);
void WRITE_CALENDAR_TITLE(Client& client, const DosDate& date);
// Blanks the selected day's cell when it shows.
void ERASE_DAY_CURSOR(Client& client);

inline bool DATE_BETWEEN(const DosDate& first, const DosDate& date, const DosDate& last) {
  return IS_DATE_BETWEEN(date, first, last);
}

// Today as the client read it from DOS last.
DosDate client_today(const Client& client);

}  // namespace mrv::dos::ui
