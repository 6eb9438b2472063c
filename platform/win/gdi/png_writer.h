// Writes pixels of a surface to a PNG file (8-bit RGB), for tests and for people to look at.
#pragma once

#include <string>

#include "platform/win/gdi/surface.h"

namespace mrv::win {

// Throws std::runtime_error when the file cannot be written.
void write_png(const Surface& surface, const std::string& path);

}  // namespace mrv::win
