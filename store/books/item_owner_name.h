// The name shown as an item's owner: "SYSTEM" for a system-wide item, the originator's own name for an item
// that came from another server (kept in its stored originator block), the original owner's for a notice, and
// otherwise the owner's name from namestr.dat.
#pragma once

#include <string>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

// GET_ITEM_OWNER_NAME: at most 18 characters of code page 437. namestr.dat is read through the handle when one
// is given, else opened (mode 0x40) and closed again.
std::string GET_ITEM_OWNER_NAME(Session& session, const ItemRecord& item, dosfs::Handle namestr = 0);

}  // namespace mrv
