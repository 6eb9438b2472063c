// What the resource compiler writes: a C++ source that embeds the compiled resources as a ResourceTable behind
// a function of the given qualified name, and a make-style list of the files it read, for the build to track.
#pragma once

#include <string>

#include "platform/win/rc/rc_parser.h"

namespace mrv::win::rc {

// symbol: "mrv::shell::shell_resources" defines const ResourceTable& mrv::shell::shell_resources().
std::string table_source(const CompiledScript& script, const std::string& symbol);
std::string dependency_list(const std::string& output, const CompiledScript& script);

}  // namespace mrv::win::rc
