#include "win/views/daily/daily_press.h"

#include <algorithm>
#include <string>

#include "platform/win/core/codepage.h"
#include "platform/win/core/focus.h"
#include "platform/win/win16.h"
#include "store/base/guest_access.h"
#include "store/base/text_format.h"
#include "win/views/item_actions/drag_feedback.h"
#include "store/books/item_owner_name.h"
#include "store/dates/dates.h"
#include "store/users/access_rights.h"
#include "win/views/daily/daily_popup_menu.h"
#include "win/views/daily/daily_view.h"

namespace mrv::views {
namespace {

constexpr int kHitMarkerBar = 0x70;  // its top, middle and bottom
constexpr int kDragTexts[] = {611, 612, 613};
constexpr int kBusyBar[] = {602, 604, 601};

void show_controls(DailyViewState& s, const int (&ids)[3], bool shown) {
  for (int id : ids) win::ShowWindow(win::GetDlgItem(s.window, id), shown ? win::SW_SHOWNA : win::SW_HIDE);
}

std::string time_without_blanks(const DailyViewState& s, HourMinute t) {
  std::string text = daily_time_text(s, t);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}


bool refused_press(Session& session, int hit) {
  if (!session.client.guest_access) return false;
  const std::uint16_t rights = session.client.guest_rights;
  if (((hit & kHitItem) || (rights & kRightCreateModify)) && !(rights & kRightShortDescriptions)) return false;
  SHOW_GUEST_DENIED(session);
  return true;
}

}  // namespace

void MARK_DAILY_ITEM(DailyViewState& s, const ItemRecord& item) {
  s.actions.range_start = make_hour_minute(item.start_hour, item.start_minute);
  s.actions.range_end = GET_END_TIME(item);
  s.actions.range_date = item.date;
  s.actions.owner_text = GET_ITEM_OWNER_NAME(*s.host->session, item);
  if (s.window) win::SendMessage(s.window, MSG_SHOW_DRAG_TEXTS, 0, 0);
}

void DAILY_LEFT_PRESS(DailyViewState& s, win::POINT p) {
  s.actions.hit = DAILY_HIT_TEST(s, p);
  if (refused_press(*s.host->session, s.actions.hit)) return;
  if (!(s.actions.hit & kHitItem)) return;
  const ItemRecord* item = PICK_DAILY_ITEM(s);
  if (!item) return;
  if (!(s.actions.hit & kHitMarkerBar)) s.actions.hit |= kHitBodyGrabbed;
  MARK_DAILY_ITEM(s, *item);
  if (s.window) win::SetCapture(s.window);
}

void DAILY_LEFT_RELEASE(DailyViewState& s) {
  if (!s.window) return;
  if (win::GetCapture() == s.window) win::ReleaseCapture();
  win::SendMessage(s.window, MSG_HIDE_DRAG_TEXTS, 0, 0);
}

void SHOW_DAILY_DRAG_TEXTS(DailyViewState& s) {
  if (!s.window) return;
  if (!s.actions.drag_texts_shown) {
    s.actions.drag_texts_shown = true;
    show_controls(s, kBusyBar, false);
    show_controls(s, kDragTexts, true);
    const std::string date = FORMAT_DATE_TEXT(s.host->session->intl, s.actions.range_date);
    win::SetDlgItemText(s.window, 612, date.c_str());
    DragTexts t;
    t.text = [&s](int n) { return daily_text(s, n); };
    win::SetDlgItemText(s.window, 611, drag_owner_text(t, s.actions.owner_text).c_str());
  }
  const std::string times = s.active_pane == kPaneAppointments ? time_without_blanks(s, s.actions.range_start) + "-" +
                                                                     time_without_blanks(s, s.actions.range_end)
                                                               : std::string(" ");
  win::SetDlgItemText(s.window, 613, times.c_str());
}

void HIDE_DAILY_DRAG_TEXTS(DailyViewState& s) {
  if (!s.window) return;
  s.actions.drag_texts_shown = false;
  show_controls(s, kDragTexts, false);
  show_controls(s, kBusyBar, true);
}

bool daily_press_message(DailyViewState& s, win::UINT message, win::WPARAM, win::LPARAM lParam) {
  switch (message) {
    case win::WM_LBUTTONDOWN: DAILY_LEFT_PRESS(s, win::MAKEPOINT(static_cast<win::DWORD>(lParam))); return true;
    case win::WM_LBUTTONUP: DAILY_LEFT_RELEASE(s); return true;
    case MSG_SHOW_DRAG_TEXTS: SHOW_DAILY_DRAG_TEXTS(s); return true;
    case MSG_HIDE_DRAG_TEXTS: HIDE_DAILY_DRAG_TEXTS(s); return true;
    default: return false;
  }
}

}  // namespace mrv::views
