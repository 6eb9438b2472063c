// The two batch runs that change a user's dated data after the manager confirms them with F3: moving it by a
// number of days from a date (modes 515, every active user, and 516, the current user) and clearing one day of
// one kind (mode 517), whose blocks stay in the book until it is rebuilt. Any key but F3 changes nothing, and
// so does a count that is empty or no number.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr int kSkewAllUsers = 515, kSkewCurrentUser = 516, kKillDate = 517;

// SKEW_ALL_DATES: the date and count asked, the warning confirmed; true when the data was moved.
bool SKEW_ALL_DATES(Client& client, int batch_mode);
// KILL_DATE_DATA: the kind from the batch option bits (1 appointments, 2 tasks, 4 e-notes; the last set bit
// wins), the date asked, the warning confirmed; true when the day was cleared.
bool KILL_DATE_DATA(Client& client, std::uint16_t option_bits);

}  // namespace mrv::dos::ui
