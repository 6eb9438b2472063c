// The Select Time dialog's resources (select_time.rc): its template and the strip's pictures.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& select_time_resources();

}  // namespace mrv::shell
