// Who is working: the name asked on the prompt line (tolerant lookup, an unknown or empty name is nobody) and
// the log-on password check. The password is read masked, three tries; a password given at start stands for
// the first try and is wiped. The user's own password admits the owner, the guest password a guest; an empty
// own field borrows the installation's global password; an account with neither takes Enter.
#pragma once

#include "dos/ui/client/client.h"
#include "store/users/passwords.h"

namespace mrv::dos::mrv_client {

// The user of the name (the tolerant lookup, then without regard to case), 0 when none.
int FIND_LOGON_USER(Session& session, std::string_view typed);

// The user number of the typed name, 0 for Esc, an empty or an unknown name.
int ASK_USER_NAME(ui::Client& client);

enum class LogonResult { kRefused, kOwner, kGuest };
LogonResult CHECK_LOGON_PASSWORD(ui::Client& client, int user, ClearPassword& given);

// True when the account exists and is marked neither deleted nor inactive (an account taken out of use).
bool account_usable(Session& session, int user);

}  // namespace mrv::dos::mrv_client
