// The printing dialogs' resources (print.rc): "SelectPrinter", "AbortDlg" and "PreviewDisplayDlg". The client
// lists them beside its own.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::accessories {

const win::ResourceTable& print_resources();

}  // namespace mrv::accessories
