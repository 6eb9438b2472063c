// The member picker's resources (picker.rc): "SelectItemsDlg", "ManageDLG" and the note viewer "ViewNotesDlg".
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& picker_resources();

}  // namespace mrv::shell
