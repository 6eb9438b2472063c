// Growing a shared file with zero bytes up to a length, so that a record can be written at an offset beyond
// its end (old group files that are shorter than a table or a record).
#pragma once

#include <cstdint>

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"

namespace mrv {

// The file's length, or -1 when it cannot be told. Leaves the position alone.
std::int64_t file_length(dosfs::Handle h);

// True when the file is at least `end` bytes long.
bool file_holds(dosfs::Handle h, std::uint32_t end);

// Appends zero bytes until the file is `length` long; a longer file is left as it is. False when a write fails.
bool extend_with_zeros(Session& session, dosfs::Handle h, std::uint32_t length);

}  // namespace mrv
