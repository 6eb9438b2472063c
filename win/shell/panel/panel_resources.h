// The button panel's resources (panel.rc): its two templates and the pictures of the panel and the list view.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& panel_resources();

}  // namespace mrv::shell
