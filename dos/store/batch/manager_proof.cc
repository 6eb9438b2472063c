#include "dos/store/batch/manager_proof.h"

#include "store/users/marker_files.h"

namespace mrv::dos {

namespace {
constexpr int kManagerMarker = 1;
}

bool batch_mode_needs_proof(int mode) {
  return mode == 32 || mode == 66 || (mode >= 513 && mode <= 518) || (mode >= 4096 && mode <= 8194);
}

ManagerProof HAS_MANAGER_PROOF(Session& session, const ClearPassword& handed) {
  if (HAS_MARKER_FILE(session, kManagerMarker)) return ManagerProof::kProven;
  // An empty answer fits only a manager without a password.
  if (MANAGER_PASSWORD_MATCHES(session.directory, PasswordField::kSystemManager, handed)) return ManagerProof::kProven;
  return handed.empty() ? ManagerProof::kMissing : ManagerProof::kWrongPassword;
}

}  // namespace mrv::dos
