// The item editor's templates (item_editor.rc).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& item_editor_resources();

}  // namespace mrv::shell
