// The constant names a resource script may use in styles, numbers and keys: the window, dialog and control
// styles, the standard command numbers and the virtual keys, with the values of the windowing layer's headers.
#pragma once

#include <optional>
#include <string>

namespace mrv::win::rc {

std::optional<long> symbol_value(const std::string& name);

}  // namespace mrv::win::rc
