// The client's start and session: the command line, the data directory (a DOS path, reached on the host through
// the DOS session's drives), the engine session, who is working and the check of his password, then the main
// screen until Exit. Every refusal ends the program with a non-zero exit code and a line on standard error;
// Exit ends it with 0 and a cleared screen.
#pragma once

#include "dos/runtime/base/runtime.h"

namespace mrv::dos::mrv_client {

int RUN_CLIENT(rt::Runtime& rt);

}  // namespace mrv::dos::mrv_client
