// A stand-in for the DOS client on the notifier's link, for the notifier's own trials: started by its
// resident it enters the pop-up, shows the data directory it reads through the link (with the path-cut byte),
// the flags, the request it takes and whether the pop-up stack is empty, and leaves on Esc. Started by anyone
// else it runs on its own and says so in one line.
#pragma once

#include "dos/runtime/notifier/notifier_client.h"

namespace mrv::rt {

int RUN_CLIENT_STUB(Runtime& rt, NotifierClientLink& link, const char* name);

}  // namespace mrv::rt
