/*
 * Decides which tool buttons are shown and draws them through the host's painter, or as plain grey
 * without one; the trash is left to its animation. A false from the drawing lets the view draw the
 * control itself.
 */
#include "win/views/daily/daily_tool_bar.h"

#include "platform/win/win16.h"
#include "store/users/namestr_file.h"
#include "win/views/daily/daily_view.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/trash/trash_animation.h"

namespace mrv::views {
namespace {

constexpr int kFirstTool = 2801, kLastTool = 2809, kTrash = 2810;

}  // namespace

bool daily_tool_shown(int index, std::uint16_t system_options) {
  return accessory_tool_shown(kFirstTool + index, system_options);
}

bool draw_daily_tool(DailyViewState& s, const win::DRAWITEMSTRUCT& di) {
  const int id = static_cast<int>(di.CtlID);
  if (id == kTrash) {
    DRAW_TRASH_BUTTON(s.trash, di.hDC, di.rcItem);
    return true;
  }
  if (id < kFirstTool || id > kLastTool) return false;
  const bool pressed = (di.itemState & win::ODS_SELECTED) && !(di.itemState & win::ODS_DISABLED);
  // The last button stays out of the grey, since it is the one that stops the review.
  const bool grey = s.review.running && id != kLastTool;
  if (s.host->paint_tool_button) s.host->paint_tool_button(di.hDC, di.rcItem, id, pressed, grey);
  else win::FillRect(di.hDC, &di.rcItem, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)));
  return true;
}

}  // namespace mrv::views
