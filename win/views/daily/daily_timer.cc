/*
 * Makes several slower rhythms out of one window timer by counting ticks: the button's blink, the
 * idle refresh and the poll for news. The poll ends in REFRESH_DAILY_ACTIVITY, which two messages
 * also reach without waiting; it draws the clock, then compares the activity words with those kept
 * from the last time. Reloads and the closing of the client are posted, so they run after the
 * message at hand.
 */
#include "win/views/daily/daily_timer.h"

#include "platform/win/win16.h"
#include "store/users/activity_queue.h"
#include "win/views/daily/daily_navigator_block.h"
#include "win/views/daily/daily_view.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/navigator/navigator.h"

namespace mrv::views {
namespace {

constexpr win::UINT kNewActivity = 1065, kRefreshActivity = 1076, kRefreshView = 1542;
constexpr int kClock = 58, kNewActivityButton = 2809, kTrashButton = 2810, kGoToToday = 509;

win::HWND main_window(const DailyViewState& s) { return s.window ? win::GetParent(s.window) : win::HWND{}; }

void tick(DailyViewState& s) {
  DailyTicks& t = s.ticks;
  // The count goes 2, 1, 0, so the host is asked on every second tick, 250 ms apart.
  if (--t.blink <= 0) {
    if (s.host->new_activity_blink && s.host->new_activity_blink())
      REPAINT_DLG_CONTROL(s.window, kNewActivityButton, false);
    t.blink = kBlinkTicks;
  }
  FLASH_REVIEWED_ITEM(s);
  if (s.trash.running) REPAINT_DLG_CONTROL(s.window, kTrashButton, false);
  // The count rises only while the client is in front and otherwise stands still. The refresh
  // comes on the tick that makes it 2401, after about 300 seconds.
  if (MAIN_WINDOW_IN_FRONT(main_window(s)) && ++t.idle > kIdleTicks) {
    t.idle = 0;
    win::PostMessage(s.window, kRefreshView, 0, 0);
  }
  // The count is tested before it is lowered: from 75 it takes 75 ticks to reach 0 and the next
  // one polls, 76 x 125 ms or 9.5 seconds. The 0 of a fresh count lets the first tick poll.
  if (t.poll-- > 0) return;
  t.poll = kPollTicks;
  if (s.host->notifier_running && s.host->notifier_running()) {
    REFRESH_DAILY_CLOCK(s);
    if (s.host->upgrade_marker && s.host->upgrade_marker()) win::PostMessage(main_window(s), win::WM_CLOSE, 0, 0);
    return;
  }
  REFRESH_DAILY_ACTIVITY(s, win::WM_TIMER, 0, 0);
}

}  // namespace

void START_DAILY_TIMER(DailyViewState& s) {
  s.ticks = DailyTicks{};
  if (!s.window) return;
  win::SetTimer(s.window, kDailyTimer, 125, nullptr);
  // The view starts its timer before its first layout and load; a posted tick waits until both are
  // through.
  win::PostMessage(s.window, win::WM_TIMER, kDailyTimer, 0);
}

void STOP_DAILY_TIMER(DailyViewState& s) {
  if (s.window) win::KillTimer(s.window, kDailyTimer);
}

void REFRESH_DAILY_CLOCK(DailyViewState& s) {
  if (!s.window || !MAIN_WINDOW_IN_FRONT(main_window(s))) return;
  const DosDateTime now = s.host->session->clock.now();
  if (s.host->today && !(now.date == *s.host->today)) {  // a whole date: a suspend may span months
    // Today is read anew first, since the command and the date label that follow depend on it.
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

void REFRESH_DAILY_ACTIVITY(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  DailyViewHost& h = *s.host;
  if (h.upgrade_marker && h.upgrade_marker()) {
    win::PostMessage(main_window(s), win::WM_CLOSE, 0, 0);
    return;
  }
  REFRESH_DAILY_CLOCK(s);
  Session& session = *h.session;
  std::uint16_t word = 0, extra = 0;
  VIEW_ACTIVITY_WORDS(session, message, wParam, lParam, word, extra);
  if (h.report_activity) h.report_activity(word, extra, message);
  DailyTicks& t = s.ticks;
  const bool changed = t.activity_known && (word != t.activity || extra != t.activity_extra);
  // The words are stored below in either case, so a change met by 1076 with wParam set causes no
  // reload at the next poll either.
  if (changed && !(message == kRefreshActivity && wParam != 0)) win::PostMessage(s.window, kRefreshView, 0, 0);
  t.activity_known = true;
  t.activity = word;
  t.activity_extra = extra;
}

bool daily_timer_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_TIMER:
      if (wParam != kDailyTimer) return false;
      tick(s);
      return true;
    case kNewActivity:
    case kRefreshActivity:
      REFRESH_DAILY_ACTIVITY(s, message, wParam, lParam);
      return true;
    case win::WM_COMMAND:
      // The dialog procedure asks this handler first, so it sees a command before another handler
      // can take it.
      s.ticks.idle = 0;
      return false;
    default:
      return false;
  }
}

}  // namespace mrv::views
