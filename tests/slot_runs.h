// A day's busy map as readable text for the tests: its runs of busy quarter hours as "first-last" slot numbers,
// e.g. "36-39 56-57", or "free".
#pragma once

#include <string>

#include "store/base/bitmap.h"
#include "store/base/slot_map.h"

namespace mrv::testing {

inline std::string slot_runs(const SlotMap& map) {
  std::string out;
  for (int s = 0; s < kSlotsPerDay; ++s) {
    if (!TEST_BIT(map.bits, s)) continue;
    int e = s;
    while (e + 1 < kSlotsPerDay && TEST_BIT(map.bits, e + 1)) ++e;
    if (!out.empty()) out += ' ';
    out += std::to_string(s) + "-" + std::to_string(e);
    s = e;
  }
  return out.empty() ? "free" : out;
}

}  // namespace mrv::testing
