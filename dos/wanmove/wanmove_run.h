// The mail mover's whole run over the post offices of its configuration file, as the program runs it.
#pragma once

#include "dos/runtime/base/runtime.h"

namespace mrv::wanmove {

int run_wanmove(rt::Runtime& rt);

}  // namespace mrv::wanmove
