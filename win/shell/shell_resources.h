// The shell's resources (shell.rc): the system's texts, the message, prompt and search dialogs and their pictures.
// A windowed program lists them among its module's resources.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& shell_resources();

}  // namespace mrv::shell
