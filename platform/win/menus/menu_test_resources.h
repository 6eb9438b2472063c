// The resources of the menu tests (menu_test_resources.rc).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::win {

const ResourceTable& menu_test_resources();

}  // namespace mrv::win
