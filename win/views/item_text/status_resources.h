// The status pictures (status.rc).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& status_resources();

}  // namespace mrv::views
