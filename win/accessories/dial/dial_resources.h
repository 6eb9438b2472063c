// The dialling dialog's resources (dial.rc): "MRV_DIAL_NUMBER". The client lists them beside its own.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::accessories {

const win::ResourceTable& dial_resources();

}  // namespace mrv::accessories
