// The resources of the windowing layer's tests (test_resources.rc, compiled into each test program).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::win {

const ResourceTable& test_resources();

}  // namespace mrv::win
