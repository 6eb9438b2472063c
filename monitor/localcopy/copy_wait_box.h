// The modeless box that names each file while the local copy brings it up to date; OK or Cancel close it.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::monitor {

win::BOOL COPYFILEDLGPROC(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::monitor
