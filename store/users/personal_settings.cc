/*
 * Reads and writes a personal settings record at offset 0 of its file, either through an open
 * handle or by user number.
 */
#include "store/users/personal_settings.h"

#include "store/files/file_layer.h"
#include "store/files/opener.h"

namespace mrv {

bool READ_PERSONAL_DEFAULTS(Session& session, dosfs::Handle file, PersonalSettings& record) {
  return read_at(session, file, 0, record_bytes(record));
}

bool WRITE_PERSONAL_DEFAULTS(Session& session, dosfs::Handle file, const PersonalSettings& record) {
  return write_at(session, file, 0, record_bytes(record));
}

bool read_user_personal_settings(Session& session, int user, PersonalSettings& record) {
  // Cleared before the open, so a user without a settings file leaves no earlier values behind.
  record = {};
  SharedFile file =
      OPEN_DATA_FILE(session, kUserSettings, user, dosfs::kRead | dosfs::kDenyNone, {.may_be_missing = true});
  if (!file) return false;
  return READ_PERSONAL_DEFAULTS(session, file.handle(), record);
}

}  // namespace mrv
