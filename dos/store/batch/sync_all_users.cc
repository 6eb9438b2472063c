/*
 * Imports the synchronisation files of users 1 to 1199, leaving out resources. The import takes no
 * user argument, so the loop makes each person the session's current user in turn, and a scope
 * object restores the former one.
 */
#include "dos/store/batch/sync_all_users.h"

#include "store/exchange/sync_files.h"
#include "store/users/name_table.h"

namespace mrv::dos {
namespace {

// The batch run's own user comes back however an import ended.
struct CurrentUserScope {
  explicit CurrentUserScope(Session& s) : session(s), kept(s.client.current_user) {}
  ~CurrentUserScope() { session.client.current_user = kept; }
  Session& session;
  int kept;
};

}  // namespace

int SYNC_IN_ALL_USERS(Session& session) {
  if (!(session.directory.settings.options_a & kLaptopSyncOption)) return 0;
  int read = 0;
  CurrentUserScope scope(session);
  for (int n = 1; n <= 1199; ++n) {
    if (!IS_NUMBER_IN_USE(session, n) || IS_RESOURCE(session, n)) continue;
    session.client.current_user = n;
    IMPORT_SYNC_FILE(session);
    ++read;
  }
  return read;
}

}  // namespace mrv::dos
