// The scratch group index of the run: the temporary group 1360 keeps an item's remote guests in an index file
// of DOS's choosing in the current user's \GROUPS while the item is edited or sent. It is made once, at the
// first selection that needs it, and deleted when the selection drops it; dropping clears its created flag and
// path, so the next selection makes a fresh one. A selection's guard drops it however the selection ends.
#pragma once

#include "dos/store/files/dos_files.h"

namespace mrv::dos {

// Makes the scratch group index unless it is made already.
void OPEN_SCRATCH_GROUP_INDEX(DosFiles& files);
// Frees group 1360 for the user, deletes the index file, and has the merged name list rebuilt.
void DROP_SCRATCH_GROUP(DosFiles& files, int user);

// A selection that works on the temporary group: the index is made when it starts and dropped when it ends,
// by an exception too.
class ScratchGroupSelection {
 public:
  ScratchGroupSelection(DosFiles& files, int user);
  ~ScratchGroupSelection();
  ScratchGroupSelection(const ScratchGroupSelection&) = delete;
  ScratchGroupSelection& operator=(const ScratchGroupSelection&) = delete;

 private:
  DosFiles& files_;
  int user_;
};

}  // namespace mrv::dos
