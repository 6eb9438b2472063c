// Reads a PNG file into a picture for the resource compiler: its colours, and as covered every pixel whose alpha
// is at least one half.
#pragma once

#include <string>

#include "platform/win/res/picture_formats.h"

namespace mrv::win::rc {

Picture read_png(const std::string& path);  // ScriptError when it cannot be read

}  // namespace mrv::win::rc
