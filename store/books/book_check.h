// The invariant checker of an item book: the index against the day runs, the free-block chain, and each day's
// header against its slots. Tests run it after each scenario; `mrvtool check` runs it on a data directory.
#pragma once

#include <string>
#include <vector>

#include "store/base/session.h"

namespace mrv {

// The faults found in the user's book of that item kind (1 appointments, 4 tasks, 5 e-notes); none when it is
// sound. A book that cannot be opened is one fault.
std::vector<std::string> check_book_file(Session& session, int user, int item_kind);

}  // namespace mrv
