// The Repeat dialog's resources (repeat_dialog.rc): its template.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& repeat_resources();

}  // namespace mrv::shell
