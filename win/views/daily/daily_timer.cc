#include "win/views/daily/daily_timer.h"

#include "platform/win/win16.h"
#include "win/views/daily/daily_navigator_block.h"
#include "win/views/daily/daily_view.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/navigator/navigator.h"

namespace mrv::views {
namespace {

constexpr win::UINT kRefreshActivity = 1076, kRefreshView = 1542;
constexpr int kClock = 58, kNewActivityButton = 2809, kTrashButton = 2810, kGoToToday = 509;

win::HWND main_window(const DailyViewState& s) { return s.window ? win::GetParent(s.window) : win::HWND{}; }

void tick(DailyViewState& s) {
  DailyTicks& t = s.ticks;
  if (--t.blink <= 0) {
    if (s.host->new_activity_blink && s.host->new_activity_blink())
      REPAINT_DLG_CONTROL(s.window, kNewActivityButton, false);
    t.blink = kBlinkTicks;
  }
  if (s.trash.running) REPAINT_DLG_CONTROL(s.window, kTrashButton, false);
  if (MAIN_WINDOW_IN_FRONT(main_window(s)) && ++t.idle > kIdleTicks) {
    t.idle = 0;
    win::PostMessage(s.window, kRefreshView, 0, 0);
  }
  if (t.poll-- > 0) return;
  t.poll = kPollTicks;
  REFRESH_DAILY_CLOCK(s);
}

}  // namespace

void START_DAILY_TIMER(DailyViewState& s) {
  s.ticks = DailyTicks{};
  if (!s.window) return;
  win::SetTimer(s.window, kDailyTimer, 125, nullptr);
  win::PostMessage(s.window, win::WM_TIMER, kDailyTimer, 0);
}

void STOP_DAILY_TIMER(DailyViewState& s) {
  if (s.window) win::KillTimer(s.window, kDailyTimer);
}

void REFRESH_DAILY_CLOCK(DailyViewState& s) {
  if (!s.window || !MAIN_WINDOW_IN_FRONT(main_window(s))) return;
  const DosDateTime now = s.host->session->clock.now();
  if (s.host->today && now.date.day != s.host->today->day) {
    if (NavigatorHost* nav = navigator_host(); nav && nav->read_today) nav->read_today();
    win::PostMessage(s.window, win::WM_COMMAND, kGoToToday, 0);
    SHOW_DAILY_TODAY(s);
  }
  if (s.host->time_text) {
    win::SetDlgItemText(s.window, kClock, s.host->time_text(make_hour_minute(now.time.hour, now.time.minute)).c_str());
    // The view's own paint covers its children: while one waits, the clock is drawn after it.
    if (win::HWND clock = win::GetDlgItem(s.window, kClock)) {
      if (win::GetUpdateRect(s.window, nullptr, win::FALSE)) win::InvalidateRect(clock, nullptr, win::FALSE);
      else win::UpdateWindow(clock);
    }
  }
}

bool daily_timer_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  switch (message) {
    case win::WM_TIMER:
      if (wParam != kDailyTimer) return false;
      tick(s);
      return true;
    case kRefreshActivity:
      REFRESH_DAILY_CLOCK(s);
      return true;
    case win::WM_COMMAND:
      s.ticks.idle = 0;
      return false;
    default:
      return false;
  }
}

}  // namespace mrv::views
