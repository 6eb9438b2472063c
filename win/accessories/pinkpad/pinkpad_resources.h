// The phone-message dialog's resources (pinkpad.rc): "PinkpadDlg". The client lists them beside its own.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::accessories {

const win::ResourceTable& pinkpad_resources();

}  // namespace mrv::accessories
