/*
 * Finds a user's printed name step by step, with the stored name as the answer whenever the
 * directory cannot help.
 */
#include "store/reports/printed_name.h"

#include "store/directory/dir_format.h"
#include "store/directory/dirstr.h"
#include "store/files/opener.h"
#include "store/users/name_lookup.h"

namespace mrv {

std::string GET_PRINTED_USER_NAME(Session& session, const UserRecord& user) {
  std::string stored(field_text(user.name));
  if (user.dir_id == 0) return stored;
  SharedFile file = OPEN_DATA_FILE(session, kDirectoryFile, -1, kDirOpenMode, {.may_be_missing = true});
  if (!file) return stored;
  // The display name is 44 bytes that need not end in a zero.
  DirEntry entry{};
  READ_DIR_FIELD(session, file.handle(), user.dir_id, offsetof(DirEntry, display_name), entry.display_name);
  std::string shown(field_text(entry.display_name));
  if (!shown.empty()) return shown;
  // An empty display name leads here, and the stored name is turned round in place: with
  // last_first_order set, "BERG, ANNA" becomes "ANNA BERG".
  TO_FIRST_LAST(session, stored);
  return stored;
}

}  // namespace mrv
