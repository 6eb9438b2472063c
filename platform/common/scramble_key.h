// The one-byte key that every program of the system exclusive-ors its stored texts with: the engine's text heap
// and the DOS programs' run-time library read it here, so the two can never disagree.
#pragma once

#include <cstdint>

namespace mrv {

// A control byte other than TAB, LF and CR, so typed text never contains it and a scrambled text holds no zero.
inline constexpr std::uint8_t kScrambleKey = 0x1F;

}  // namespace mrv
