// What the personal views and the graphs share: the view's title on row 0 and its window, the date texts, the
// day-mark line of a day, the keys as the views read them (a key put back first, the cursor parked, the idle
// duties running while they wait), the installed range every move stays inside, and the pending item the views
// hand to the appointment screen through the menus' typed-ahead keys.
#pragma once

#include <cstdint>
#include <string>

#include "dos/ui/client/client.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::ui {

// Key words as the views compare them: the scan code in the high byte (grey keys have 0xE0 low).
namespace view_keys {
inline constexpr std::uint16_t kEsc = 0x01, kEnter = 0x1C, kF2 = 0x3C, kF3 = 0x3D, kF8 = 0x42, kF9 = 0x43,
                               kF10 = 0x44, kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D,
                               kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kCtrlLeft = 0x73,
                               kCtrlRight = 0x74, kCtrlHome = 0x77, kCtrlUp = 0x8D, kCtrlDown = 0x91;
inline constexpr std::uint8_t kCtrlD = 4, kCtrlX = 24;
}  // namespace view_keys

// The key's scan code when it is a key without a character (or a grey key), else 0.
int scan_of(std::uint16_t key);
// The key's character, 0 for a key without one.
std::uint8_t char_of(std::uint16_t key);

// The next key: one put back first; the output cursor parked; the idle duties run while none is waiting.
std::uint16_t READ_VIEW_KEY(Client& client);

// SHOW_VIEW_TITLE: the title at column 12 of row 0, character 223 from after it up to column 47.
void SHOW_VIEW_TITLE(Client& client, const char* title);
// The view's window over rows 1..23, columns 1..78, cleared.
void CLEAR_VIEW_WINDOW(Client& client);
// Writes the text at the place in the colour.
void write_at(Client& client, int column, int row, std::uint8_t attribute, const std::string& text);

// SHOW_DATE_TEXT: the date with or without its day, in the order of the day-first option.
std::string SHOW_DATE_TEXT(const Client& client, const DosDate& date, bool with_day);
// The weekday's name, Sunday first.
const char* weekday_name(int weekday);

// The day-mark label and name of a day's title flags and title ("Vacation:", "Special day:", "Multiday:",
// "Holiday:"), cut to the cells given; empty when the day has no mark to show.
std::string day_mark_text(std::uint16_t flags, const std::uint8_t (&title)[20], std::size_t cells);
// SHOW_DAY_MARK_LINE: the day's mark at the place, framed as the monthly view's box when asked (29 cells).
void SHOW_DAY_MARK_LINE(Client& client, std::uint16_t flags, const std::uint8_t (&title)[20], int row, int column,
                        bool box);
// The day's title flags and title from the current user's appointment book.
struct DayMark {
  std::uint16_t flags = 0;
  std::uint8_t title[20] = {};
};
DayMark read_day_mark(Client& client, int user, const DosDate& date);

// The date moved back inside the installed range, with the range message; true when it had left it.
bool KEEP_DATE_IN_RANGE(Client& client, DosDate& date);
// The first and last installed day.
DosDate first_installed_day(const Client& client);

// The current time of the virtual PC's clock, rounded down to the minute.
HourMinute READ_CLOCK(Client& client);

// The pending items of the views. A new appointment: its date, start, duration and guests kept in the day
// view's state, which creates it at once; an entry to modify: handed as the text search hands its match. Both
// leave with the typed-ahead A, C.
void SET_PENDING_APPOINTMENT(Client& client, const DosDate& date, HourMinute start, int quarters,
                             const UserSet& guests);
void SET_PENDING_MODIFY(Client& client, const ItemRecord& entry);

// A letter a view ended with (A, T, M; "A" also after a pending item) as the menus' typed-ahead keys: A C, T or
// N. False for any other key.
bool TYPE_VIEW_LETTER(Client& client, int key);

// Guests whose owner lets them create nothing may not hand a new or changed appointment over: the guest message,
// and true.
bool REFUSE_GUEST_BOOKING(Client& client);

}  // namespace mrv::dos::ui
