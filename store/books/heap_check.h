// The invariant checker of a text heap: every block tagged and inside the file, the free list made of blocks,
// acyclic and sorted by size. Tests run it after each scenario; `mrvtool check` runs it on a data directory.
#pragma once

#include <string>
#include <vector>

#include "store/base/session.h"

namespace mrv {

// The faults found in the user's text heap; none when it is sound. A heap that cannot be opened is one fault.
std::vector<std::string> check_text_heap(Session& session, int user);

}  // namespace mrv
