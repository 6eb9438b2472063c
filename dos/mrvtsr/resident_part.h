// A part of the notifier once the loader has started it: it publishes the link's shared block (the data
// directory of /DD, or the program's own, with the user's path part behind the cut), takes F12 and goes
// resident; F12 runs the program file again over whatever holds the screen, with the start code, as the
// link's client. Started while a copy is resident it goes no further: /R removes that copy (resident_copy.h).
#pragma once

#include "dos/runtime/base/runtime.h"

namespace mrv::mrvtsr {

int RUN_RESIDENT_PART(rt::Runtime& rt, int part);
inline constexpr std::uint16_t kPartStaticData = 0x400;

}  // namespace mrv::mrvtsr
