// The client program's own resources (mrvw3.rc): its icon, the main menu and the accelerator table.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& mrvw3_resources();

}  // namespace mrv::shell
