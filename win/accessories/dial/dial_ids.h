// The dialling dialog's controls, read by its template and its procedure.
#pragma once

namespace mrv::accessories {

inline constexpr int kDialNumberShown = 200;
inline constexpr int kDialRetry = 4;

}  // namespace mrv::accessories
