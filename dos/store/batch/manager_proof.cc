#include "dos/store/batch/manager_proof.h"

#include "store/users/marker_files.h"
#include "store/users/passwords.h"

namespace mrv::dos {

namespace {
constexpr int kManagerMarker = 1;
}

bool batch_mode_needs_proof(int mode) {
  return mode == 32 || mode == 66 || (mode >= 513 && mode <= 518) || (mode >= 4096 && mode <= 8194);
}

bool HAS_MANAGER_PROOF(Session& session) {
  if (HAS_MARKER_FILE(session, kManagerMarker)) return true;
  const ClearPassword none;
  return MANAGER_PASSWORD_MATCHES(session.directory, PasswordField::kSystemManager, none);
}

}  // namespace mrv::dos
