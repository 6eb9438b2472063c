#include "dos/runtime/base/runtime.h"

#include "dos/runtime/keys/popup_runner.h"

namespace mrv::rt {

Runtime::Runtime(vpc::Kernel& k, ProgramImage program)
    : kernel(k), machine(k.machine()), image(std::move(program)), startup(library_startup_table()) {
  control.psp = k.psp();
}

// A program ends through DOS and never gets here; a runtime of a test undoes its hooks as the exit would.
Runtime::~Runtime() {
  keyboard.runner.reset();
  control.exit_routine(*this);
}

}  // namespace mrv::rt
