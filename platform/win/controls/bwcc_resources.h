// The companion library's own resources (bwcc.rc): the pictures of its standard buttons.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::win {

const ResourceTable& bwcc_resources();

}  // namespace mrv::win
