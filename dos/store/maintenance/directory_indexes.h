// The batch step that rebuilds the directory's name indexes. While the rebuild runs, option 0x0010 of the
// installation's option word tells clients that start meanwhile to leave the WAN files alone; the option is
// cleared again however the rebuild ends.
#pragma once

#include "store/base/session.h"

namespace mrv::dos {

// REBUILD_INDEXES_BATCH: 0.
int REBUILD_INDEXES_BATCH(Session& session);

}  // namespace mrv::dos
