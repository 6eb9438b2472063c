// Whether a list of the merged name list stands for a whole directory: "$[DIRECTORY]", "$[RESOURCE]", or a list
// whose bracketed name is published as a server name in sname.idx.
#pragma once

#include "store/base/session.h"

namespace mrv {

// Only a defined list counts (GroupEntry flags 0x0008 and 0x8000); its name between "$[" and the last character
// must be "DIRECTORY" or "RESOURCE" exactly, or a key of sname.idx that points to an entry.
bool IS_DIRECTORY_LIST(Session& session, int number);

}  // namespace mrv
