// The Suggest Appointment Time dialog's resources (suggest_time.rc): its template.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& suggest_time_resources();

}  // namespace mrv::shell
