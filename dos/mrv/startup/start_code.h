// The notifier's start codes and the command tail's password. A start code (a byte above 251 and a user
// number) and the guest codes (0x7F or 0x03 and a rights word) are honoured only when the notifier's link is
// verified (the parent is the live resident that started this process): then the user is logged on directly
// and a guest code spares the password question. Typed by anyone else they change nothing, and the ordinary
// log-on runs. After the switches are read, the /P values in the tail are overwritten with blanks, so that
// no other program of the session reads the password in this program's PSP.
#pragma once

#include "dos/mrv/startup/run_state.h"
#include "dos/runtime/base/runtime.h"

namespace mrv::dos::mrv_client {

// The user the verified link names (0 when none); false when the link cannot be attached, which ends the
// start.
bool honour_start_code(rt::Runtime& rt, ClientRun& run, int& user);

// Blanks the /P values in the PSP's tail and in the library's copy of it.
void blank_password_in_tail(rt::Runtime& rt, const Switches& switches);

}  // namespace mrv::dos::mrv_client
