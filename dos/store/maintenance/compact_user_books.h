// The DOS client's compaction of one user's files (batch mode 512, the manager's command): his appointment,
// task and e-note books rebuilt and his text heap compacted, all of it built first under temporary names while
// the four files are held exclusively, then put in place together; only then are the copies in his guests'
// books relinked to the moved texts and the guests' activity nodes keyed anew. A file another client holds
// refuses the run with nothing changed; a failure anywhere before the end puts every file back as it was. The
// old files stay as backups (every "." of the name a "B") until the run has succeeded. LargeFileCheck is off
// for the run. The busy maps of the rebuilt appointment book are made from its records for every day as it is
// built, so nothing is left for a separate pass over them.
#pragma once

#include "dos/store/files/dos_files.h"

namespace mrv::dos {

struct CompactionCounts {
  int items = 0;        // items in the three rebuilt books
  int texts_bytes = 0;  // the new heap's size
  int copies = 0;       // guests' copies relinked
};

// COMPACT_USER_BOOKS: true when the rebuilt files took their places.
bool COMPACT_USER_BOOKS(DosFiles& files, int user, CompactionCounts* counts = nullptr);

}  // namespace mrv::dos
