/*
 * Paints one step of the blink: the phase picks either the status icon or a plain fill, whose
 * brush comes from the flags the layout kept for the selected box. Without a selected item nothing
 * is drawn.
 */
#include "win/views/daily/daily_flash.h"

#include "platform/win/win16.h"
#include "win/views/daily/daily_view.h"
#include "win/views/geometry/day_layout.h"

namespace mrv::views {
namespace {

win::HBRUSH flash_background(const DailyViewState& s, int index) {
  // The bound keeps the index inside the layout's flags; a selection beyond it gets white, as does
  // a cyan box while there is no item brush.
  if (s.active_pane == kPaneAppointments && index < kLayoutItems) {
    const std::uint16_t flags = s.layout.flags[index];
    if (flags & kBoxWhite) return win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH));
    if (flags & kBoxGrey) return win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH));
    if ((flags & kBoxCyan) && s.drawing.item_brush) return s.drawing.item_brush;
  }
  return win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH));
}

}  // namespace

void PAINT_DAILY_FLASH(DailyViewState& s, win::HDC dc) {
  const ItemRecord* item = PICK_DAILY_ITEM(s);
  if (!item) return;
  DailyListPane& pane = daily_pane(s, s.active_pane);
  const win::RECT& r = s.review.flash_rect;
  if (s.review.flash_phase)
    DRAW_STATUS_ICON(dc, s.texts, s.drawing, pane.cache, pane.selected, *item, r, daily_pane_kind(s.active_pane));
  else
    win::FillRect(dc, &r, flash_background(s, pane.selected));
}

}  // namespace mrv::views
