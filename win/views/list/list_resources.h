// The list view's resources (list_view.rc): its dialog template.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& list_resources();

}  // namespace mrv::views
