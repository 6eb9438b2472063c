// The one assembly of the engine (make_session, declared with Session in store/base/session.h) and the list of
// engine hooks that no code fills yet, which shrinks as the parts that provide them land.
#pragma once

#include <string>
#include <vector>

#include "store/base/session.h"

namespace mrv {

// The names of the hooks left empty in `hooks`, in declaration order.
std::vector<std::string> empty_engine_hooks(const EngineHooks& hooks);

}  // namespace mrv
