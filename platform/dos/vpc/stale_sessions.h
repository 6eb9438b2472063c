// Sessions whose host has gone (killed, crashed): their shared memory stays behind, and a program that a
// pop-up held when the host died stays stopped. Removing such a session first resumes those programs (they
// then end, as their host is gone), checking through /proc that the id still names that program of this very
// session, since an orphan's id may have passed to an unrelated process. Only the caller's own sessions are
// touched: attaching refuses any other user's, and an object no attach takes goes only under an automatic name
// whose maker is gone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

// The name a host gives a session it was given no name for.
std::string automatic_session_name();
// Resumes what a dead session held and removes it; false when it lives or is not the caller's.
bool remove_stale_session(std::string_view session);
// Resumes the programs a dead session holds stopped; the count resumed.
int resume_orphans(Machine& machine);
// The caller's dead sessions with automatic names, removed (the names).
std::vector<std::string> remove_stale_automatic_sessions();

}  // namespace mrv::vpc
