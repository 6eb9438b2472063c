// The card file's resources (nambox.rc): "NamboxDlg", "NAMBOX_FIND", "NAMBOX_PRINT_SELECT", "NAMBOX_HISTORY".
// The client lists them beside its own.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::accessories {

const win::ResourceTable& nambox_resources();

}  // namespace mrv::accessories
