// The view-item window's resources (view_item.rc): its dialog template.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& view_item_resources();

}  // namespace mrv::views
