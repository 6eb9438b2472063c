// Quarter-hour slots of a day and the time grid's rows: slot = hour * 4 + minute / 15, 0 to 95, and 96 for
// 24:00. Conversions clamp to the day so that a point below the grid or an item past midnight stays on it.
#pragma once

#include "platform/win/core/types.h"
#include "store/base/slot_map.h"
#include "store/dates/dos_date.h"
#include "win/views/geometry/view_context.h"

namespace mrv::views {

inline constexpr int kEndOfDaySlot = 96;

int TIME_TO_SLOT(HourMinute time);
// The slot an item ending at that time stops before: kEndOfDaySlot for 24:00.
int end_time_slot(HourMinute end);
// 0..96; 96 and above give 24:00, below 0 00:00.
HourMinute SLOT_TO_TIME(int slot);
// Sets the time's slot bit; a slot past the map (24:00 or later) sets nothing.
void SET_SLOT_BIT(HourMinute time, SlotMap& map);
// The slot under y in a time grid, clamped to 0..96.
int SLOT_AT_Y(const ViewContext& view, int y, const win::RECT& grid, int first_hour, int quarters_per_row);
// The list row under the point, or -1 when it is not one of the rows still shown.
int ROW_AT_Y(const ViewContext& view, win::POINT point, const win::RECT& list, int row_count, int first_row);

// Cell types of GET_GRID_CELL_RECT.
inline constexpr int kAppointmentCells = 1, kTaskCells = 2, kMessageCells = 3;
inline constexpr int kWholeHeightRow = 4095;
void GET_GRID_CELL_RECT(const ViewContext& view, const win::RECT& area, win::RECT& out, int cell_type, int column,
                        int row);

}  // namespace mrv::views
