// The drag cursors' resources (drag_cursors.rc).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& drag_cursors_resources();

}  // namespace mrv::views
