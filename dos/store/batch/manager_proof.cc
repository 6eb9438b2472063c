/*
 * Decides whether a batch mode may run. The manager's proof is tried first, by marker file and
 * then by password; only if that fails, and the mode is one of 516 to 518, is the same password
 * tried as the named user's own.
 */
#include "dos/store/batch/manager_proof.h"

#include <string>

#include "store/users/marker_files.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv::dos {

namespace {
constexpr int kManagerMarker = 1;
constexpr int kSkewOwnDates = 516, kDropOldestMonth = 518;
constexpr int kLastUser = 1200;

// The user's own password, not his guest password: a guest may not empty the owner's books.
bool owner_password_fits(Session& session, int user, const ClearPassword& handed) {
  // Turns away 0, which stands for no user named, before the number is used for a lookup.
  if (user < 1 || user > kLastUser || !IS_NUMBER_IN_USE(session, user)) return false;
  UserRecord record{};
  READ_USER_NAME(session, user, &record, false);
  // The record must carry the number asked for, or the password would be compared with another
  // account's.
  if (record.number != user) return false;
  std::string typed(handed.text());
  // Only a to z are raised; other bytes stay as typed.
  for (char& c : typed) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  const ClearPassword as_typed(typed);
  return FIT_LOGON_PASSWORD(session.directory.header, record, user, as_typed) == PasswordFit::kOwner;
}
}  // namespace

bool batch_mode_needs_proof(int mode) {
  return mode == 32 || mode == 66 || (mode >= 513 && mode <= 518) || (mode >= 4096 && mode <= 8194);
}

bool batch_mode_on_own_books(int mode) { return mode >= kSkewOwnDates && mode <= kDropOldestMonth; }

ManagerProof HAS_MANAGER_PROOF(Session& session, const ClearPassword& handed) {
  if (HAS_MARKER_FILE(session, kManagerMarker)) return ManagerProof::kProven;
  // An empty answer fits only a manager without a password.
  if (MANAGER_PASSWORD_MATCHES(session.directory, PasswordField::kSystemManager, handed))
    return ManagerProof::kProven;
  return handed.empty() ? ManagerProof::kMissing : ManagerProof::kWrongPassword;
}

ManagerProof HAS_BATCH_PROOF(Session& session, int mode, int user, const ClearPassword& handed) {
  const ManagerProof manager = HAS_MANAGER_PROOF(session, handed);
  if (manager == ManagerProof::kProven || !batch_mode_on_own_books(mode)) return manager;
  // When the user's password does not fit either, the manager's result is returned, so the caller
  // can still tell a missing password from a wrong one.
  return owner_password_fits(session, user, handed) ? ManagerProof::kProven : manager;
}

}  // namespace mrv::dos
