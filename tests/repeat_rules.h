// A repeat rule written out by its numbers, as the tests give them.
#pragma once

#include "store/items/repeat_rule.h"

namespace mrv::testing {

inline RepeatRule rule(int kind, int value, int week, int step, int span, bool saturday = false,
                       bool sunday = false) {
  RepeatRule r{};
  r.kind = static_cast<std::uint16_t>(kind);
  r.value = static_cast<std::uint16_t>(value);
  r.week = static_cast<std::uint16_t>(week);
  r.step = static_cast<std::uint16_t>(step);
  r.span = static_cast<std::uint16_t>(span);
  r.allow_saturday = saturday ? 1 : 0;
  r.allow_sunday = sunday ? 1 : 0;
  return r;
}

}  // namespace mrv::testing
