// The stepping-out dialog's template (step_out.rc).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& step_out_resources();

}  // namespace mrv::shell
