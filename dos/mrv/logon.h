// The log-on password check: the password is read masked, three tries; a password given at start stands for
// the first try and is wiped. The user's own password admits the owner, the guest password a guest; an empty
// own field borrows the installation's global password; an account with neither takes Enter.
#pragma once

#include "dos/ui/client/client.h"
#include "store/users/passwords.h"

namespace mrv::dos::mrv_client {

enum class LogonResult { kRefused, kOwner, kGuest };
LogonResult CHECK_LOGON_PASSWORD(ui::Client& client, int user, ClearPassword& given);

}  // namespace mrv::dos::mrv_client
