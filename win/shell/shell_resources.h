// The windowed client's own resources (shell.rc): its working-hours, personal-defaults, About, splash and form
// file dialogs. The client lists them beside the kit's (kit_resources.h).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& shell_resources();

}  // namespace mrv::shell
