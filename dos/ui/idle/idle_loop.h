// The client's waits for the user: while the main screen is up (the idle duties on), about once a second the
// clock of the calendar panel is refreshed, the month calendar drawn again when the day has changed, and the
// resident notifier's request word taken. A request with any of its low four bits set ends the wait and is
// kept for the caller; any other request is dropped. Between polls the loop blocks on the keyboard.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// 1 for a notifier request (kept in run.notifier_request), 0 for a key, a mouse event or a pending hot key.
int IDLE_UNTIL_KEY(Client& client);
// A key through the idle loop: the wait runs the duties, a notifier request stays for the menus.
std::uint16_t READ_KEY_WHEN_IDLE(Client& client);

}  // namespace mrv::dos::ui
