// The one report of a shared file whose links are broken (a walk that leaves the file or comes round again):
// "ERROR WHILE READING FILE " with the file's path, and the advice to re-index the data. Abandons the operation.
#pragma once

#include <string_view>

#include "store/base/session.h"

namespace mrv {

[[noreturn]] void report_damaged_file(Session& session, std::string_view path);

}  // namespace mrv
