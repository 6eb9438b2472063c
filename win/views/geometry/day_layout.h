// A day's items side by side where they overlap: each item takes the first overlap column free over all its
// quarter hours, and its box widens over the free columns to its right. Runs stop at the end of the day (slot 96),
// a 95-quarter-hour item is laid out as the whole day (its record is left as read), and at most 47 items of a
// list are laid out. In the daily view an all-day item first in the list covers only the left half.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/win/core/types.h"
#include "store/base/slot_map.h"
#include "store/books/book_format.h"
#include "win/views/geometry/view_context.h"

namespace mrv::views {

inline constexpr int kLayoutItems = 47;
inline constexpr int kMaxColumns = 8;  // what the daily view allows
inline constexpr std::uint8_t kNotPlaced = 127;

// ItemBoxFlags: one word per list position, read by the views for hit tests, menus and flashing.
enum ItemBoxFlags : std::uint16_t {
  kBoxShown = 0x0001,
  kBoxCutTop = 0x0002,
  kBoxCutBottom = 0x0004,
  kBoxMarkerBar = 0x0008,
  kBoxIcon = 0x0010,
  kBoxIconClasses = 0x01E0,  // 0x20, 0x40, 0x80, 0x100
  kBoxWhite = 0x1000,
  kBoxGrey = 0x2000,
  kBoxCyan = 0x4000,
};

struct DayLayout {
  std::array<SlotMap, kMaxColumns> column_rows{};
  std::array<std::uint8_t, kLayoutItems> column{};
  std::array<win::RECT, kLayoutItems> box{};
  std::array<std::uint16_t, kLayoutItems> flags{};
  int columns_used = 1;
};

// The item's quarter hours as laid out: 95 as 96, and none past the end of the day.
int laid_out_quarters(const ItemRecord& item);

// The item's box in the grid (the item area over its whole height): 0 when it has none, else 1 plus 2 (cut at the
// top) and 4 (cut at the bottom). out is cleared first.
int PLACE_ITEM_BOX(const ViewContext& view, const win::RECT& grid, int first_hour, int quarters_per_row,
                   const ItemRecord& item, int column_count, int column, std::span<const SlotMap> column_rows,
                   win::RECT& out);

// Lays out the list (display order) in at most column_count columns (cut to kMaxColumns); the number of items
// counted. layout.columns_used gets the columns used (at least 1).
int LAYOUT_DAY_ITEMS(const ViewContext& view, std::span<const ItemRecord> items, DayLayout& layout,
                     int column_count);

}  // namespace mrv::views
