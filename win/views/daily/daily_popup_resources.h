// The daily view's menu resources (daily_popup.rc): "DLVIEW_Create_Popup".
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& daily_popup_resources();

}  // namespace mrv::views
