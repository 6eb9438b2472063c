// Staying resident: what of the image is kept (the header, then the data group from offset 256 or the
// paragraph of the keep-from offset + 2, up to the end of used data, then the paragraphs ALLOCATE_PARAGRAPHS
// handed out), the kept data moved down behind the header, the header's data-segment word rewritten so the
// library's handlers find their data, and the state byte set to resident. The program's main thread then
// parks in DOS function 31h; its handlers and pop-ups go on in the process (popup_runner.h).
//
// The code part of this build is the header alone, which the handlers read, so the resident code cut stays a
// control word that cuts nothing: no code moves and no call site is patched.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

struct ResidencyPlan {
  std::uint16_t kept_data_start = 0;  // data-group offset of the first kept byte
  std::uint16_t data_segment = 0;     // the data group's segment once the kept data has moved
  std::uint32_t distance = 0;         // bytes the kept data moves down
  std::uint16_t paragraphs = 0;       // PSP to the end of used data, once moved
};

ResidencyPlan plan_residency(const ControlWords& control, std::uint16_t data_segment);

// Every step of staying resident but DOS function 31h; the paragraphs to keep, allocated ones included.
std::uint16_t go_resident(Runtime& rt);

void SET_RELOCATION_HOOK(Runtime& rt, RelocationHook hook);

}  // namespace mrv::rt
