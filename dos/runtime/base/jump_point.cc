#include "dos/runtime/base/jump_point.h"

#include <stdexcept>

namespace mrv::rt {
namespace {

// Not a std::exception, so no handler on the way that catches those takes it for an error.
struct JumpToPoint {
  const JumpContext* context;
  int value;
};

}  // namespace

int SET_JUMP_POINT(JumpContext& context, const std::function<int(int)>& body) {
  struct Live {
    JumpContext& c;
    explicit Live(JumpContext& context) : c(context) { ++c.depth; }
    ~Live() { --c.depth; }
  } live(context);
  int value = 0;
  for (;;) {
    try {
      return body(value);
    } catch (const JumpToPoint& jump) {
      if (jump.context != &context) throw;
      value = jump.value == 0 ? 1 : jump.value;
    }
  }
}

void JUMP_TO_POINT(const JumpContext& context, int value) {
  if (context.depth == 0) throw std::logic_error("JUMP_TO_POINT to a point that is not live");
  throw JumpToPoint{&context, value};
}

}  // namespace mrv::rt
