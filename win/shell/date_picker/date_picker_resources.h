// The date picker's resources (date_picker.rc).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& date_picker_resources();

}  // namespace mrv::shell
