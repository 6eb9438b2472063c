/*
 * Converts between packed times, quarter-hour slots and pixels. Picking goes from a y through
 * SLOT_AT_Y to a slot, which SLOT_TO_TIME can turn into a time. GET_GRID_CELL_RECT goes the other
 * way, from row and column to pixels, and takes its row height from the same grid_cell_height, so
 * drawing and picking agree.
 */
#include "win/views/geometry/slots.h"

#include <algorithm>
#include <cstdint>

namespace mrv::views {

// The hour sits in the high byte and the minute in the low one; 13:50 gives 13 * 4 + 50 / 15 = 55,
// rounded down.
int TIME_TO_SLOT(HourMinute time) { return (time >> 8) * 4 + (time & 0xFF) / 15; }

int end_time_slot(HourMinute end) { return end == make_hour_minute(24, 0) ? kEndOfDaySlot : TIME_TO_SLOT(end); }

HourMinute SLOT_TO_TIME(int slot) {
  slot = std::clamp(slot, 0, kEndOfDaySlot);
  return make_hour_minute(slot / 4, slot % 4 * 15);
}

void SET_SLOT_BIT(HourMinute time, SlotMap& map) {
  int slot = TIME_TO_SLOT(time);
  if (slot < 0 || slot >= kSlotsPerDay) return;
  map.bits[slot / 8] = static_cast<std::uint8_t>(map.bits[slot / 8] | 1 << slot % 8);
}

int SLOT_AT_Y(const ViewContext& view, int y, const win::RECT& grid, int first_hour, int quarters_per_row) {
  int h = view.grid_cell_height();
  if (h <= 0) return 0;
  // Multiplying before dividing keeps part rows: with 20-pixel rows of two quarters, 30 pixels
  // down is 60 / 20 = 3 quarters, not 2.
  int slot = (y - grid.top) * quarters_per_row / h + first_hour * 4;
  return std::clamp(slot, 0, kEndOfDaySlot);
}

int ROW_AT_Y(const ViewContext& view, win::POINT point, const win::RECT& list, int row_count, int first_row) {
  if (view.cell_height <= 0) return -1;
  int row = (point.y - list.top) / view.cell_height;
  return row < row_count - first_row ? row : -1;
}

void GET_GRID_CELL_RECT(const ViewContext& view, const win::RECT& area, win::RECT& out, int cell_type, int column,
                        int row) {
  std::int32_t w = area.right - area.left;
  int left = area.left, right = area.right - 2;
  if (cell_type == kAppointmentCells) {
    if (column == 0) {
      // With a 51-pixel time column at left 0, column 0 ends at 50 and column 1 starts at 52,
      // leaving pixel 51 between them.
      right = area.left + view.time_column_width - 1;
    } else if (column == 1) {
      left = area.left + view.time_column_width + 1;
    }
  } else if (cell_type == kTaskCells || cell_type == kMessageCells) {
    int from = 0, to = 100;
    bool wider = false;
    if (cell_type == kTaskCells) {
      if (column == 0) to = 24;
      if (column == 1) from = 24, to = 95, wider = true;
      if (column == 2) from = 95;
    } else {
      if (column == 0) to = 95, wider = true;
      if (column == 1) from = 95;
    }
    left = area.left + static_cast<int>(w * from / 100);
    right = area.left + static_cast<int>(w * to / 100) - 2 + (wider ? 1 : 0);
  }
  int h = view.grid_cell_height();
  int top = area.top, bottom = area.bottom;
  if (row != kWholeHeightRow) {
    top = area.top + row * h;
    // Row 2 of 20-pixel rows runs from 40 to 59, just above row 3.
    bottom = area.top + (row + 1) * h - 1;
  }
  out = win::RECT{static_cast<decltype(out.left)>(left), static_cast<decltype(out.top)>(top),
                  static_cast<decltype(out.right)>(right), static_cast<decltype(out.bottom)>(bottom)};
}

}  // namespace mrv::views
