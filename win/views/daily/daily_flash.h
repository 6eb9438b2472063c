// What the new-activity review shows in the daily view. While a review runs, every tool button but the
// new-activity one shows the light grey picture. The review's flash paint replaces the whole paint: in its on
// phase it draws the status icon of the selected item into the flash rectangle, in its off phase it fills the
// rectangle with the item's background (an appointment's white, grey or item colour as its box was drawn; a
// task's or message's white), so the icon blinks without the panes being drawn again.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::views {

struct DailyViewState;

struct DailyReviewMarks {
  bool running = false;     // the review walks the user's news
  bool flash_mode = false;  // set only while the flash paint runs
  int flash_phase = 1;      // 1: the icon shown, 0: hidden
  win::RECT flash_rect{};
};

// The flash paint into the paint's context: the icon or the background of the active pane's selected item.
void PAINT_DAILY_FLASH(DailyViewState& s, win::HDC dc);

}  // namespace mrv::views
