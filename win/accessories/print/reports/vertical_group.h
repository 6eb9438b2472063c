// The Vertical Group Report: a landscape grid of the selected people by the days of a week (Monday to Friday,
// Saturday and Sunday when included), each person's appointments that he lets the viewer print written into
// the day's column, one per row; a person whose rows pass the page goes on on the next page under his name.
#pragma once

#include <cstdint>

#include "store/base/user_set.h"
#include "store/dates/dos_date.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

// The number of day columns (5, 6 or 7) from the report's option word.
int vertical_columns(std::uint16_t options);
// with_sunday: the last column is Sunday's.
void PRINT_VERTICAL_HEADER(PrintJob& job, int page, const DosDate& first_day, int columns, bool with_sunday);
// `people`: the selected people and groups, expanded.
void PRINT_VERTICAL_GROUP_REPORT(PrintJob& job, const DosDate& date, std::uint16_t options, const UserSet& people);

}  // namespace mrv::accessories
