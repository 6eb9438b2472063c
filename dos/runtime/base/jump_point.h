// The non-local jump back to a saved point (the DOS client's Ctrl-X abort to its menus, its fatal path to
// the end of start-up), on C++ unwinding: everything the code in between holds (locks, handles, saved modes,
// all owned by RAII objects) is released on the way back.
#pragma once

#include <functional>

namespace mrv::rt {

// The point: live while SET_JUMP_POINT runs its body.
struct JumpContext {
  int depth = 0;
};

// Runs body(0) and returns its result. When JUMP_TO_POINT(context, v) is called inside it, at any depth, the
// stack unwinds back here and body runs again with v (0 becomes 1), as a second return of the saving call.
int SET_JUMP_POINT(JumpContext& context, const std::function<int(int)>& body);
// Resumes the innermost SET_JUMP_POINT of the context; a context that is not live is a fault of the program
// (std::logic_error).
[[noreturn]] void JUMP_TO_POINT(const JumpContext& context, int value);

}  // namespace mrv::rt
