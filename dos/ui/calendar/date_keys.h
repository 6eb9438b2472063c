// The keys that move the current date wherever the month calendar shows: Home (today), Left and Right (a day),
// Ctrl-Left and Ctrl-Right (the same day a month back or on, cut to the month's length), Ctrl-Up and Ctrl-Down
// (a week); and digits typed as a day of the current month, a second digit within about a second after 1, 2
// or 3 making a two-digit day. The current date never leaves the installed range: a move past its last day
// stays on that day, one before its first day on the first, and the user is told.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// The keys as READ_COMMAND_KEY gives them: the scan code, the week keys as their whole key word.
inline constexpr std::uint16_t kHomeKey = 71, kLeftKey = 75, kRightKey = 77, kCtrlLeftKey = 115,
                               kCtrlRightKey = 116, kCtrlUpKey = 0x0448, kCtrlDownKey = 0x0450;

void STEP_DATE_BY_KEY(Client& client, std::uint16_t key);
// A typed key: a digit 1..9 is taken as a day (0 returned), any other key comes back unchanged.
std::uint16_t TYPE_DAY_NUMBER(Client& client, std::uint16_t key);

// The last day of the installed range (the day before its end mark).
DosDate last_installed_day(const Session& session);

}  // namespace mrv::dos::ui
