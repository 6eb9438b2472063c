// The printing dialogs' resources (print.rc): "SelectPrinter", "AbortDlg" and "PreviewDisplayDlg", and the
// logo "PRINTLOGO" printed where the data directory has no "\logo.bmp". The client lists them beside its own.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::accessories {

const win::ResourceTable& print_resources();

}  // namespace mrv::accessories
