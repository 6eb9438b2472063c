// The log-on password check, the title that says whose book is open, and the change of user. At start the
// password is always checked; in a change of user only the start commands that never open a book (5, 6, 8)
// let a book be entered without one. The /P password is tried once, in place of the first prompt, and wiped.
// A change of user follows the rights that the target grants the log-on user: a selection lock-out refuses,
// "Become GUEST without password" admits as a guest, anything else goes through the password check.
#pragma once

#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr win::UINT MSG_LIST_RELOAD_USER = 1030;
inline constexpr win::UINT MSG_RELOAD_USER = 1547;
inline constexpr int kTitleControl = 68;

// 1 accepted (GuestAccess, GuestRights and LogonWasGuest set), 0 refused or cancelled.
int LOG_ON(ClientShell& client, int user, bool at_start);

void SHOW_USER_TITLE(ClientShell& client);
// The title with CurrentUserName as it stands.
void SHOW_TITLE_NAME(ClientShell& client);

// The Change User and Restore User commands; the new CurrentUser.
int CHANGE_USER(ClientShell& client);

// Greys the commands a guest may not use (Quick Alarm, the personal setup, the DOS client) or enables them.
void set_guest_menu_state(ClientShell& client);

}  // namespace mrv::shell
