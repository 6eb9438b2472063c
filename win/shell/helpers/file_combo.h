// A combo box filled with the names of the files that match a pattern in a directory (found with the DOS
// search of the shared files), for the dialogs that pick a file by name.
#pragma once

#include <string>

#include "platform/win/core/types.h"

namespace mrv::shell {

inline constexpr int kNameWithoutExtension = 1;

// Adds every normal file matching directory + pattern (CB_ADDSTRING); with flag 1 the names without their
// extensions. The number added.
int FILL_FILE_COMBO(win::HWND combo, const std::string& directory, const std::string& pattern, int flags);

}  // namespace mrv::shell
