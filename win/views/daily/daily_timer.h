// The daily view's timer (id 2, every 125 ms, the first tick at once): it blinks the new-activity button while
// news waits, plays the trash animation one frame a tick, counts the ticks while the client is in front (five
// minutes of them refresh the view; every command starts the count again) and every 75 ticks, about 9.4
// seconds, reads the clock: the time goes on the clock 58, and a clock past midnight gives today's date on 67
// and moves the view to the new today. MSG_REFRESH_ACTIVITY (1076) reads the clock the same way at once.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::views {

struct DailyViewState;

inline constexpr int kDailyTimer = 2;
inline constexpr int kIdleTicks = 2400, kPollTicks = 75, kBlinkTicks = 2;

struct DailyTicks {
  int idle = 0;
  int blink = kBlinkTicks;
  int poll = 0;  // the first tick reads the clock
};

void START_DAILY_TIMER(DailyViewState& s);
void STOP_DAILY_TIMER(DailyViewState& s);
// The clock on 58 and, past midnight, Today anew, its date on 67 and the view on it; nothing while a dialog of
// the client stands in front.
void REFRESH_DAILY_CLOCK(DailyViewState& s);
// WM_TIMER, 1076, and the idle count's reset by every command (which it leaves to the others).
bool daily_timer_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
