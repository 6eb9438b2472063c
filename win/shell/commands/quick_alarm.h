// The quick alarm: one reminder time a day kept in the user's options, which the notification monitor rings.
// It needs the monitor running, and the book's owner: a guest is refused whatever the menu shows. Cancel keeps
// the alarm as it was; OK with a time sets it; OK with a text that is no time removes it.
#pragma once

#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr int kQuickAlarmPrompt = 53;

void QUICK_ALARM(ClientShell& client);

}  // namespace mrv::shell
