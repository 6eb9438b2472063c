// The yearly navigator's resources (year_navigator.rc): its dialog template.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& year_navigator_resources();

}  // namespace mrv::views
