// The monthly view's resources (monthly_view.rc): its template and the "You & Others" pattern.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& monthly_resources();

}  // namespace mrv::views
