// The loader's copy of one program into the local program directory. A missing source keeps an existing
// target; a target of the same size, date and time is left as it is. Otherwise the copy is written in 16 KiB
// pieces under a temporary name in the target's directory, given the source's date and time, closed with a
// check, and only then put in the old one's place: until the new copy is whole the old one stays and works.
#pragma once

#include <string>

#include "dos/runtime/base/runtime.h"

namespace mrv::mrvtsr {

enum class CopyResult { kCopied, kUpToDate, kKept, kFailed };

struct CopyOutcome {
  CopyResult result = CopyResult::kFailed;
  std::string message;  // with kFailed: "\nCannot find file: <name>" and the like
};

CopyOutcome copy_program(rt::Runtime& rt, const std::string& source, const std::string& target);

}  // namespace mrv::mrvtsr
