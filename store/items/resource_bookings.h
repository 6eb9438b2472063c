// A resource that books itself (its own item or day mark saved into its book) takes the time from the other
// users' bookings it overlaps: each is declined, so its owner's counters show it, and its copy leaves the
// resource's book. The save calls it only after every one of its own refusals has been passed, so a refused save
// bumps nobody.
#pragma once

#include "store/base/session.h"

namespace mrv {

// BUMP_RESOURCE_BOOKINGS: over EditItem's day (a day mark's whole range), every other user's live booking in
// the current user's book that overlaps EditItem is declined and deleted; the item being changed (same
// description offset) stays. EditItem's date, DayMarkKind and EditDescription are as before.
void BUMP_RESOURCE_BOOKINGS(Session& session);

}  // namespace mrv
