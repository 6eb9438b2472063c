// The values that subcommands take from their options: dates, times, lists of numbers and the user sets made
// of them. A malformed value is a UsageError.
#pragma once

#include <string>
#include <vector>

#include "store/base/user_set.h"
#include "store/dates/dos_date.h"

namespace mrv::tool {

struct Args;

// "YYYY-MM-DD".
DosDate date_value(const std::string& text);
// The date_value of the option, which must be given.
DosDate required_date(const Args& args, const char* name);
// "HH:MM", 00:00 to 23:59, and 24:00 as well when it may end a day.
HourMinute time_value(const std::string& text, bool end_of_day = false);
// "2,3,1201"; empty words are skipped.
std::vector<int> number_list(const std::string& text);
// "appointments", "tasks" or "enotes": the item kind; `what` names the value in the error.
int item_kind_value(const std::string& word, const std::string& what = "--kind");
// The set of those user and group numbers (1 to 1360).
UserSet user_set_of(const std::vector<int>& numbers);

}  // namespace mrv::tool
