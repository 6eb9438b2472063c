/*
 * Computes where a day's items stand when they overlap. LAYOUT_DAY_ITEMS runs first, giving items
 * their columns and marking their quarter hours in column_rows. PLACE_ITEM_BOX then takes an
 * item's column and those same rows and turns them into pixels. Both use laid_out_quarters, so the
 * marked slots and the drawn height agree.
 */
#include "win/views/geometry/day_layout.h"

#include <algorithm>

#include "store/dates/dates.h"
#include "win/views/geometry/slots.h"

namespace mrv::views {
namespace {

bool runs_free(const SlotMap& row, int first, int quarters) {
  return TEST_SLOTS_FREE(row.bits, first, quarters) != 0;
}

// Declined items and notices are dropped only in print; on screen they still take up a column.
bool left_out(const ViewContext& view, const ItemRecord& item) {
  if (item.is_deleted()) return true;
  bool fyi = (item.flags2 & kItem2Fyi) != 0;
  if (fyi && view.weekly_view_open && !view.weekly_fyi) return true;
  if (view.print_mode && (fyi || (item.flags & (kItemDeclined | kItemNotice)))) return true;
  return false;
}

}  // namespace

int laid_out_quarters(const ItemRecord& item) {
  int quarters = item.duration == 95 ? 96 : int(item.duration);
  int start = TIME_TO_SLOT(make_hour_minute(item.start_hour, item.start_minute));
  // An item at 23:00 (slot 92) lasting 12 quarters is cut to 96 - 92 = 4.
  return std::max(0, std::min(quarters, kEndOfDaySlot - start));
}

int PLACE_ITEM_BOX(const ViewContext& view, const win::RECT& grid, int first_hour, int quarters_per_row,
                   const ItemRecord& item, int column_count, int column, std::span<const SlotMap> column_rows,
                   win::RECT& out) {
  out = {};
  int ch = view.grid_cell_height();
  if (ch <= 0 || quarters_per_row <= 0 || column_count <= 0) return 0;
  int h = grid.bottom - grid.top, w = grid.right - grid.left;
  // With 4 quarters to a row, 200 pixels of height and 20-pixel cells, 40 quarters are visible:
  // from 8:00 to 18:00.
  int visible = quarters_per_row * h / ch;
  int end_hour = first_hour + visible / 4;
  HourMinute visible_end = end_hour >= 24 ? make_hour_minute(24, 0) : make_hour_minute(end_hour, visible % 4 * 15);
  HourMinute start = make_hour_minute(item.start_hour, item.start_minute);
  HourMinute end = GET_END_TIME(item);
  if (COMPARE_TIMES(start, CompareMode::kAfter, visible_end) ||
      COMPARE_TIMES(end, CompareMode::kBefore, make_hour_minute(first_hour, 0)))
    return 0;
  int s = TIME_TO_SLOT(start);
  int quarters = laid_out_quarters(item);
  int e = s + quarters;
  int result = 1;
  int top = grid.top + ch * (s - 4 * first_hour) / quarters_per_row - 1;
  int bottom = grid.top + ch * (e - 4 * first_hour) / quarters_per_row;
  // The top lies one pixel above its row, so an item starting exactly at the first hour gives
  // grid.top - 1 and is not cut.
  if (top < grid.top - 1) top = grid.top, result |= kBoxCutTop;
  if (bottom > grid.bottom) bottom = grid.bottom, result |= kBoxCutBottom;
  int k = column + 1;
  // The widening stops at the first busy column, and never reads past the rows supplied.
  int rows = std::min<int>(column_count, static_cast<int>(column_rows.size()));
  while (k < rows && runs_free(column_rows[static_cast<std::size_t>(k)], s, quarters)) ++k;
  if (k > column_count) k = column_count;
  int left = grid.left + column * w / column_count;
  int right = grid.left + k * w / column_count;
  if (column == 0) left += 3;
  if (view.print_mode) left += 10, right -= 10;
  out = win::RECT{left, top, right, bottom};
  return result;
}

int LAYOUT_DAY_ITEMS(const ViewContext& view, std::span<const ItemRecord> items, DayLayout& layout,
                     int column_count) {
  column_count = std::clamp(column_count, 1, kMaxColumns);
  for (int c = 0; c < column_count; ++c) layout.column_rows[static_cast<std::size_t>(c)] = SlotMap{};
  layout.column.fill(kNotPlaced);
  layout.box.fill(win::RECT{});
  layout.flags.fill(0);
  int used = 1;
  int counted = 0;
  for (const ItemRecord& item : items) {
    // Left-out items use up a position too, so the layout's indices stay those of the list.
    int position = counted++;
    if (position >= kLayoutItems || left_out(view, item)) continue;
    int s = TIME_TO_SLOT(make_hour_minute(item.start_hour, item.start_minute));
    int quarters = laid_out_quarters(item);
    SlotMap work{};
    SET_SLOTS(work.bits, s, quarters);
    for (int c = 0; c < column_count; ++c) {
      SlotMap& row = layout.column_rows[static_cast<std::size_t>(c)];
      if (!runs_free(row, s, quarters)) continue;
      layout.column[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(c);
      for (int b = 0; b < 12; ++b) row.bits[b] = static_cast<std::uint8_t>(row.bits[b] | work.bits[b]);
      used = std::max(used, c + 1);
      break;
    }
  }
  if (view.daily_view_open && used == 1 && !items.empty() && items.front().duration >= 95 && column_count >= 2) {
    // The first two hours of column 1 are marked busy, which stops PLACE_ITEM_BOX from widening
    // the all-day item over the right half.
    used = 2;
    SET_SLOTS(layout.column_rows[1].bits, 0, 8);
  }
  layout.columns_used = used;
  return counted;
}

}  // namespace mrv::views
