// The trash animations and non-work patterns (trash.rc).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& trash_resources();

}  // namespace mrv::views
