// The weekly view's resources (weekly_view.rc): its dialog template.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& weekly_resources();

}  // namespace mrv::views
