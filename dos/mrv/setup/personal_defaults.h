// The personal set-up of the SETUP, PERSONAL DEFAULTS and PASSWORD CHANGE menus: one-key toggles that step a
// default to its next value and store it at once (the date and time forms, the printer, verify password, the
// look-ahead, the FYI named-day filter), the phone extension and the alarm lead time asked for, the reset of
// the defaults, the two password changes, and the panel (SHOW_PERSONAL_DEFAULTS) that shows them after each
// step. Storing rereads the user's options, puts the changed fields in and writes them back, so that a change
// another client made meanwhile stays. The routines are declared with the menus' others (menu_routines.h).
#pragma once

#include "dos/ui/client/client.h"
#include "store/users/activity_file.h"

namespace mrv::dos::menus {

// The client's date and time forms from the user's option word: the separators, the 24-hour clock and
// whether the day comes first.
void TAKE_USER_OPTIONS(ui::Client& client, const UserOptions& options);
// The current user's options read and taken (at log-on).
void LOAD_CLIENT_OPTIONS(ui::Client& client);

// The panel's eight rows as texts, for the panel and its tests.
std::string personal_default_row(ui::Client& client, int row, const UserOptions& options, std::uint16_t extension,
                                 bool filter_named_days);

}  // namespace mrv::dos::menus
