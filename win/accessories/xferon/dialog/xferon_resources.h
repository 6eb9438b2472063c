// The import and export dialog's resources (xferon.rc): "XferonDlg". The client lists them beside its own.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::accessories {

const win::ResourceTable& xferon_resources();

}  // namespace mrv::accessories
