// A text picture of a window and its children, one line a window, indented by depth: class, control id, the
// rectangle on the screen, visibility and text. An edit with ES_PASSWORD shows stars for its text, so a dump
// never holds a typed password. For golden tests of what a program shows.
#pragma once

#include <string>

#include "platform/win/core/types.h"

namespace mrv::win {

std::string dump_window_tree(HWND hwnd);

}  // namespace mrv::win
