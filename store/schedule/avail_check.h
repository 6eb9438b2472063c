// The invariant checker of the availability log AVupdt.DAT: whole 646-byte updates, each of a known kind and
// operation, its unused bytes zero, an item update's guest sets holding its owner (none for a system-wide
// item) and a working-hours update's record enabled. A missing log has no faults.
#pragma once

#include <string>
#include <vector>

#include "store/base/session.h"

namespace mrv {

std::vector<std::string> check_avail_log(Session& session);

}  // namespace mrv
