// Control styles that the resource compiler and CreateWindow know by name but that no control draws or keeps
// yet. Creating a control with one is refused (CreateWindow gives 0, a dialog with it fails) and leaves a line
// in the debug journal, so that an unbuilt style shows at once instead of as a control that quietly behaves
// like a simpler one. An entry leaves this table when its control is built.
#pragma once

#include <string>

#include "platform/win/core/types.h"

namespace mrv::win {

// The name of the first unbuilt style of that class in style ("ES_RIGHT"), or empty when all are built.
std::string unbuilt_style(const std::string& class_name, DWORD style);

}  // namespace mrv::win
