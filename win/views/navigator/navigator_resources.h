// The navigator's resources (navigator.rc): its dialog template.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& navigator_resources();

}  // namespace mrv::views
