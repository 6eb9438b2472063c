// What the logged-on user may do, read from the client's state alone: whether items may be changed at all (not
// as a guest outside holiday management; not when the system's options forbid it in the mode at hand), and
// whether the current item kind may be read under guest access (the kind's right in GuestRights).
#pragma once

#include <cstdint>

#include "store/base/session.h"

namespace mrv {

// Options word A.
constexpr std::uint16_t kOptionNoPersonalChanges = 0x0010;  // items may not be changed in a personal log-on
constexpr std::uint16_t kOptionNoHolidayChanges = 0x0020;   // nor in holiday management mode

// GuestRights bits that let a guest see a kind.
constexpr std::uint16_t kGuestSeesAppointments = 0x0002;
constexpr std::uint16_t kGuestSeesTasks = 0x0004;
constexpr std::uint16_t kGuestSeesENotes = 0x0008;

bool IS_EDIT_ALLOWED(const Session& session);
bool IS_KIND_WRITABLE(const Session& session);

}  // namespace mrv
