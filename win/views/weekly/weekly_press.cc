#include "win/views/weekly/weekly_press.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win/win16.h"
#include "win/views/geometry/slots.h"
#include "win/views/view_commands.h"
#include "win/views/weekly/weekly_commands.h"
#include "win/views/weekly/weekly_view.h"

namespace mrv::views {
namespace {

bool inside(const win::RECT& r, win::POINT p) { return win::PtInRect(&r, p) != 0; }

win::RECT day_area(const WeeklyViewState& s, int c) {
  const win::RECT& r = s.placed.columns[c].day;
  return win::RECT{r.left - 1, r.top - 1, r.right, r.bottom};
}

win::RECT time_area(const WeeklyViewState& s) {
  const win::RECT& r = s.placed.time_column;
  return win::RECT{r.left - 1, r.top - 1, r.right, r.bottom};
}

int column_at(const WeeklyViewState& s, win::POINT p) {
  for (int c = 0; c < kWeekColumns; ++c)
    if (inside(day_area(s, c), p)) return c;
  return -1;
}

int quarters(const WeeklyViewState& s) { return std::clamp(s.host->quarters_per_row, 1, 4); }

void double_click(WeeklyViewState& s, win::POINT p) {
  Session& session = *s.host->session;
  const int hit = WEEKLY_HIT_TEST(s, p);
  if (hit & kWeeklyHitItem) {
    win::PostMessage(s.window, win::WM_COMMAND, kViewCmdModify, 0);
    return;
  }
  const int c = column_at(s, p);
  if (c < 0) return;
  if (!weekly_column_date(s, c)) {
    win::MessageBeep(0);
    return;
  }
  const HourMinute start = SLOT_TO_TIME(SLOT_AT_Y(s.view, p.y, day_area(s, c), s.first_hour, quarters(s)));
  ItemRecord& preset = session.edit.item.record;
  preset = ItemRecord{};
  preset.date = *weekly_column_date(s, c);
  preset.start_hour = static_cast<std::uint8_t>(start >> 8);
  preset.start_minute = static_cast<std::uint8_t>(start & 0xFF);
  preset.duration = 1;
  if (s.host->editor) s.host->editor->preset_entry = true;
  CLEAR_USER_SET(session.edit.loaded_guests);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
  win::PostMessage(s.window, win::WM_COMMAND, kViewCmdAdd, 0x10000);
}

}  // namespace

int WEEKLY_HIT_TEST(WeeklyViewState& s, win::POINT p) {
  int hit = 0;
  const int c = column_at(s, p);
  if (inside(time_area(s), p)) hit |= kWeeklyHitDay;
  if (c < 0) return hit;
  hit |= kWeeklyHitDay;
  if (!weekly_column_date(s, c)) return hit;  // a column past the installed range is never selected
  if (c != s.selected_column) APPLY_WEEKLY_COLUMN(s, c);
  WeeklyColumn& col = s.columns[c];
  for (int i = 0; i < col.list.size() && i < kLayoutItems; ++i) {
    if (col.layout.column[i] == kNotPlaced || !(col.layout.flags[i] & kBoxShown)) continue;
    const win::RECT& box = col.layout.box[i];
    if (!inside(box, p)) continue;
    win::SendMessage(s.window, MSG_SELECT_APPOINTMENT, 0, i);
    win::UpdateWindow(s.window);
    hit |= kWeeklyHitItem;
    if (box.bottom - box.top >= s.view.cell_height && p.x - box.left < 7 && (col.layout.flags[i] & kBoxMarkerBar)) {
      if (p.y - box.top <= 4) hit |= kWeeklyHitTop;
      else if (box.bottom - p.y <= 6) hit |= kWeeklyHitBottom;
      else hit |= kWeeklyHitMiddle;
    }
    break;
  }
  return hit;
}

bool weekly_press_message(WeeklyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case MSG_WEEKLY_HIT_TEST: {
      const int hit = WEEKLY_HIT_TEST(s, win::MAKEPOINT(static_cast<win::DWORD>(lParam)));
      try {
        if (int* out = win::ParamPtr<int>(static_cast<win::DWORD>(wParam))) *out = hit;
      } catch (const std::logic_error&) {
      }
      return true;
    }
    case win::WM_LBUTTONDOWN:
      s.drag.hit = WEEKLY_HIT_TEST(s, win::MAKEPOINT(static_cast<win::DWORD>(lParam)));
      return true;
    case win::WM_LBUTTONDBLCLK:
      double_click(s, win::MAKEPOINT(static_cast<win::DWORD>(lParam)));
      return true;
  }
  return false;
}

}  // namespace mrv::views
