// The inter-user security dialog's resources (security.rc).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& security_resources();

}  // namespace mrv::shell
