#include "dos/store/files/scratch_group.h"

#include "store/directory/group_files.h"
#include "store/exchange/remote_guest_index.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/groups.h"

namespace mrv::dos {

void OPEN_SCRATCH_GROUP_INDEX(DosFiles& files) { OPEN_GUEST_INDEX(files.session); }

void DROP_SCRATCH_GROUP(DosFiles& files, int user) {
  Session& session = files.session;
  REMOVE_TEMP_GROUP(session, user);
  GroupFileState& g = session.group_files;
  g.guest_index_kept = false;
  DISCARD_GUEST_INDEX(session);
  g.guest_index_name.clear();
  g.guest_index_path.clear();
  session.directory.name_list_stale = true;
  REFRESH_NAME_LIST(session);
}

ScratchGroupSelection::ScratchGroupSelection(DosFiles& files, int user) : files_(files), user_(user) {
  OPEN_SCRATCH_GROUP_INDEX(files);
}

ScratchGroupSelection::~ScratchGroupSelection() {
  try {
    DROP_SCRATCH_GROUP(files_, user_);
  } catch (...) {
    // Already unwinding from a fatal end or the drop itself failed: the index goes at the end of the run.
  }
}

}  // namespace mrv::dos
