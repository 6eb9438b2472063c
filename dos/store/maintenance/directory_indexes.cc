/*
 * Runs the directory index rebuild inside a scope object whose destructor makes the closing option
 * call, so that call is made on a normal return and when an exception unwinds through the rebuild.
 */
#include "dos/store/maintenance/directory_indexes.h"

#include "store/maintenance/directory_rebuild.h"
#include "store/users/system_header.h"

namespace mrv::dos {
namespace {

// Option 0x0010 on for its lifetime.
class RebuildRunning {
 public:
  explicit RebuildRunning(Session& session) : session_(session) { SET_SYSTEM_OPTION_10(session, false); }
  ~RebuildRunning() { SET_SYSTEM_OPTION_10(session_, true); }
  RebuildRunning(const RebuildRunning&) = delete;
  RebuildRunning& operator=(const RebuildRunning&) = delete;

 private:
  Session& session_;
};

}  // namespace

int REBUILD_INDEXES_BATCH(Session& session) {
  RebuildRunning running(session);
  REBUILD_DIRECTORY_INDEXES(session);
  return 0;
}

}  // namespace mrv::dos
