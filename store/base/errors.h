// The ways an engine operation ends early. "Abandon the operation" is an exception that each program's top
// level catches, after which it runs its shut-down steps; RAII owners close files and drop locks on the way.
#pragma once

#include <stdexcept>
#include <string>

namespace mrv {

// The current operation is given up; what was written stays written.
struct AbandonOperation : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A shared-file error whose message was shown through the UI seam (SHOW_FATAL_ERROR); the client ends.
struct FatalStoreError : AbandonOperation {
  using AbandonOperation::AbandonOperation;
};

// An index file error: shown, then the program ends with this exit code.
struct IndexFileError : FatalStoreError {
  IndexFileError(const std::string& what, int code) : FatalStoreError(what), exit_code(code) {}
  int exit_code;
};

}  // namespace mrv
