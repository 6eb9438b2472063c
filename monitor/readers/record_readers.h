// The records the monitor reads for its alerts and its item list: users by name and number, an item's
// description (plain or scrambled as the heap stores it, shown in the ANSI character set), a day's items,
// the words of a user's personal settings it acts on, and dates in its short display form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/readers/monitor_files.h"
#include "store/books/book_reader.h"
#include "store/dates/dos_date.h"

namespace mrv::monitor {

// The user's number, or 0 when no user has that name.
int look_up_user(MonitorFiles& files, std::string_view name);
// The name of the user's record (at most 18 characters, no trailing blanks); empty when there is none.
std::string user_name(MonitorFiles& files, int user);

// The text of the item's description at the heap offset, at most `length` bytes, in ANSI; empty when absent.
std::string read_description(MonitorFiles& files, int owner, std::uint32_t offset, std::size_t length, int item_kind);

// The words at 6, 368 and 374 of the user's personal settings in c.001; nothing when it cannot be read.
std::optional<std::array<std::uint16_t, 3>> personal_settings_words(MonitorFiles& files, int user);

// The day's entry in the installed range; nothing before its start, after its end, or for no real date.
std::optional<int> day_of_date(MonitorFiles& files, const DosDate& date);
// The user's items of the day, through the day index; -1 when the book cannot be read.
int day_items(MonitorFiles& files, DayList& list, int user, const DosDate& date);

// "7 Mar 25": the day, the month's abbreviation and the year's last two digits ("05" for 2005).
std::string format_display_date(const DosDate& date);

}  // namespace mrv::monitor
