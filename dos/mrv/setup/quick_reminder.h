// Quick Reminder: one alarm time of day a user keeps in his options for the resident notifier (and the
// monitor) to raise. The highlight hook (SHOW_QUICK_REMINDER) shows what is set in a box below the menu; the
// action (SET_QUICK_REMINDER) asks the time (the stored one, else the next full hour, proposed), Del clears
// it, Esc keeps it, and the answer is written as the options' first word alone, read and written in one open
// of the user's activity file, with the bit that has the notifier read it again. A guest, or a client not
// called up by the notifier (which alone raises the reminder), gets the two-tone instead. 24:00 is no time of
// day: refused, and asked again. Both routines are declared with the menus' others (menu_routines.h).
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::menus {

// Whether the client runs over the resident notifier's verified link.
bool started_by_notifier(const ui::Client& client);

}  // namespace mrv::dos::menus
