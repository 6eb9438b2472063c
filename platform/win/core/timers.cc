/*
 * Keeps every timer in one unsorted table and reads it on demand; nothing here fires by itself.
 * SetTimer adds or restarts an entry, next_timer_due reports the earliest time, and
 * take_timer_message turns one due entry into a message and moves it on. Times are 32-bit host
 * ticks that wrap, so they are compared by signed difference.
 */
#include "platform/win/core/timers.h"

#include <algorithm>

#include "platform/win/core/input.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/system.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

// Windows 3.1 had this many timers for the whole system; a program could find none left.
constexpr std::size_t kMaxTimers = 32;

// Tick arithmetic that survives the 32-bit wrap: a is at or after b.
bool at_or_after(DWORD a, DWORD b) { return static_cast<std::int32_t>(a - b) >= 0; }

}  // namespace

UINT SetTimer(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC proc) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  TimerTable& t = sys().timers();
  DWORD now = sys().host().tick_count();
  // At least 1, or the catch-up loop in take_timer_message would add zero for ever.
  UINT elapse = std::max<UINT>(elapse_ms, 1);
  if (!hwnd) {
    // Without a window the caller's id is ignored. The 16-bit counter skips 0 when it wraps, since
    // 0 means failure.
    id = t.next_free_id++;
    if (t.next_free_id == 0) t.next_free_id = 1;
  }
  // The same window and id restart the existing entry, which works even when the table is full.
  for (Timer& timer : t.timers) {
    if (timer.hwnd == hwnd && timer.id == id) {
      timer.elapse = elapse;
      timer.due = now + elapse;
      timer.proc = proc;
      return id;
    }
  }
  if (t.timers.size() >= kMaxTimers) return 0;
  t.timers.push_back({hwnd, id, elapse, now + elapse, proc, t.next_order++});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& timers = sys().timers().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

std::optional<DWORD> next_timer_due() {
  const auto& timers = sys().timers().timers;
  if (timers.empty()) return std::nullopt;
  DWORD now = sys().host().tick_count();
  DWORD best = timers.front().due;
  for (const Timer& t : timers)
    if (!at_or_after(t.due, best)) best = t.due;
  // An overdue timer is reported as now, not as a past time.
  return at_or_after(best, now) ? best : now;
}

bool take_timer_message(MSG* msg, HWND filter, bool remove) {
  auto& timers = sys().timers().timers;
  DWORD now = sys().host().tick_count();
  Timer* first = nullptr;
  for (Timer& t : timers) {
    if (!at_or_after(now, t.due) || (filter && t.hwnd != filter)) continue;
    if (!first || !at_or_after(t.due, first->due) || (t.due == first->due && t.order < first->order)) first = &t;
  }
  if (!first) return false;
  msg->hwnd = first->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = first->id;
  msg->lParam = static_cast<LPARAM>(first->proc);
  msg->time = now;
  msg->pt = sys().input().mouse;
  if (remove) {
    // With due 100, elapse 50 and now 230, due steps through 150 and 200 to 250: one message, no
    // backlog.
    do first->due += first->elapse;
    while (at_or_after(now, first->due));
  }
  return true;
}

void kill_window_timers(HWND hwnd) {
  auto& timers = sys().timers().timers;
  std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

std::vector<Timer> window_timers(HWND hwnd) {
  std::vector<Timer> out;
  for (const Timer& t : sys().timers().timers)
    if (t.hwnd == hwnd) out.push_back(t);
  return out;
}

}  // namespace mrv::win
