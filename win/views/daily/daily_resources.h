// The daily view's resources (daily_view.rc): its dialog template.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& daily_resources();

}  // namespace mrv::views
