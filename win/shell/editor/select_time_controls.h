// The Select Time dialog's control numbers, which its resource script (select_time.rc) reads too.
#pragma once

namespace mrv::shell {

inline constexpr int kSelStartField = 100;
inline constexpr int kSelEndField = 101;
inline constexpr int kSelStepStart = 102;
inline constexpr int kSelStepEnd = 103;
inline constexpr int kSelStartLabel = 104;  // hidden: where "Start Time:" is painted
inline constexpr int kSelEndLabel = 105;    // hidden: where "End Time:" is painted

}  // namespace mrv::shell
