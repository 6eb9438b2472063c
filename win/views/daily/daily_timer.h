// The daily view's timer (id 2, every 125 ms, the first tick at once): it blinks the new-activity button while
// news waits, plays the trash animation one frame a tick, counts the ticks while the client is in front (five
// minutes of them refresh the view; every command starts the count again) and every 75 ticks, about 9.4
// seconds, reads the clock and looks for news: the time goes on the clock 58, a clock past midnight gives
// today's date on 67 and moves the view to the new today, and the user's activity file gives the new-activity
// word for the indicators (the blinking button); a word that changed reloads the panes. With a notifier running
// the news comes from it (MSG_NEW_ACTIVITY, 1065) and the poll only looks for the upgrade marker.
// MSG_REFRESH_ACTIVITY (1076) refreshes the same way at once (wParam 1: without reloading).
#pragma once

#include <cstdint>

#include "platform/win/core/types.h"

namespace mrv::views {

struct DailyViewState;

inline constexpr int kDailyTimer = 2;
inline constexpr int kIdleTicks = 2400, kPollTicks = 75, kBlinkTicks = 2;

struct DailyTicks {
  int idle = 0;
  int blink = kBlinkTicks;
  int poll = 0;  // the first tick reads the clock
  // The activity words of the last refresh; the first refresh only takes them (the panes were just loaded).
  bool activity_known = false;
  std::uint16_t activity = 0, activity_extra = 0;
};

void START_DAILY_TIMER(DailyViewState& s);
void STOP_DAILY_TIMER(DailyViewState& s);
// The clock on 58 and, past midnight, Today anew, its date on 67 and the view on it; nothing while a dialog of
// the client stands in front.
void REFRESH_DAILY_CLOCK(DailyViewState& s);
// The activity refresh of a message (1065 with its words, 1076, or the timer's poll): the upgrade marker ends the
// client; the clock; the words (the message's for the logged-on user's own book, else the activity file's) to the
// indicators; a word that changed reloads the panes, but for 1076 with wParam 1.
void REFRESH_DAILY_ACTIVITY(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// WM_TIMER, 1065, 1076, and the idle count's reset by every command (which it leaves to the others).
bool daily_timer_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
