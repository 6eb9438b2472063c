// The directory's name indexes made afresh from dirstr.dat, as an upgrade of the data or a batch run does it:
// every active user's entry is linked back to him first (his name, the local-user marks, this server's name
// at the head of its address list), then every entry in use is keyed again into the index it belongs to
// (sname.idx: the mail and server entries, cname.idx: all others). A local entry whose user is gone loses its
// user link; a name with blanks at its ends is trimmed (the rewrite puts the entry on the entry chain, whose
// mark 0x0080 then tells the exchange). The whole run holds the directory's lock, so no client sees an index
// half filled.
#pragma once

#include "store/base/session.h"

namespace mrv {

// REBUILD_DIRECTORY: the name index that the server selector chooses (session.opener.use_sname_index), its
// backup deleted. Nothing when the installation has no dirstr.dat.
void REBUILD_DIRECTORY(Session& session);

// REBUILD_DIRECTORY_INDEXES: sname.idx, then cname.idx; the selector is put back.
void REBUILD_DIRECTORY_INDEXES(Session& session);

}  // namespace mrv
