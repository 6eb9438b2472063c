// The machine's one-minute load average as a benchmark row's counter: on a shared machine a ratio is read
// beside the load it was measured under.
#pragma once

#include <cstdlib>

namespace mrv {

inline double load_average() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : 0;
}

}  // namespace mrv
