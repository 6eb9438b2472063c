// Who owns a file of the data directory and who may write it: for the few files whose mere presence opens
// something (the manager's marker files), which the engine trusts only when nobody but their owner could
// have put them there. The file itself is looked at, never what a link points to.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dosfs/dosfs.h"

namespace mrv::dosfs {

struct Ownership {
  bool regular_file = false;  // not a link, a directory or a device
  std::uint32_t owner = 0;    // the owning account's number
  bool writable_by_others = false;
};

// Error 2 or 3 when the path does not resolve.
Result<Ownership> file_ownership(std::string_view path);

}  // namespace mrv::dosfs
