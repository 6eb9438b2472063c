// The personal monthly view: six weeks of the current month over the whole screen, each day's cell with its
// number (today in brackets), the count of its tasks or appointments and a small busy bar of the working part of
// the day from the first shown hour; the current day framed, its weekday heading lit and its day mark named
// under the grid. The keys move the current day; a few leave and name what the caller opens next.
#pragma once

#include <array>
#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/base/slot_map.h"
#include "store/books/list_state.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::ui {

// One month of the user's books: per day its appointment and task counts and its busy map, and the day-mark
// table. Days outside the installed range stay zero.
struct MonthDayData {
  DosDate month{};  // its first day; day 0 for none loaded
  std::array<std::uint16_t, 31> appointments{};
  std::array<std::uint16_t, 31> tasks{};
  std::array<SlotMap, 31> busy{};
  std::array<MonthTitleRow, 31> marks{};
};

// LOAD_MONTH_DATA: the user's month of the date.
MonthDayData LOAD_MONTH_DATA(Client& client, int user, const DosDate& date);

// The nine characters of a day's bar: 18 half hours from the first shown hour, the ends marked when the day is
// busy before or after them; quarter hours past 24:00 are free.
std::string month_bar_text(const SlotMap& busy, int first_hour);

// The cell text of a day: "[dd]" for today, " dd " else, then five blanks.
std::string month_cell_text(int day, bool today);

// DRAW_MONTH_FRAME (edges, headings line) and DRAW_MONTH_GRID (the lines between the cells).
void DRAW_MONTH_FRAME(Client& client);
void DRAW_MONTH_GRID(Client& client);
void SHOW_WEEKDAY_HEADINGS(Client& client);
// DRAW_CELL_EDGE: the grid characters around cell n (0-41) drawn again.
void DRAW_CELL_EDGE(Client& client, int n);

// SHOW_PERSONAL_MONTHLY_VIEW: the view until a leaving key; Esc (283) for Esc and F10, F3, Enter, or the letter
// A, T or M in either case.
std::uint16_t SHOW_PERSONAL_MONTHLY_VIEW(Client& client);

}  // namespace mrv::dos::ui
