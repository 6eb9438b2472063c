/*
 * Opens the index that name searches run on, and reports when that fails. The opener's state in
 * the session decides which file is meant, so the selection has to be made before the call.
 * Changes made under the directory lock go through open_name_index_locked, which releases the lock
 * on failure.
 */
#include "store/directory/name_index.h"

#include "store/files/data_file_type.h"
#include "store/directory/dir_keys.h"
#include "store/base/errors.h"
#include "store/files/opener.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr int kTextIndexError = 1126;
constexpr int kGuestIndexNumber = 1360;

// The order matters: the sname selector wins over a selected list, and the guest index is told
// apart before the personal flag is asked.
IndexKind selected_kind(const Session& session) {
  const OpenerState& s = session.opener;
  if (s.use_sname_index) return IndexKind::kServerNameIndex;
  if (s.selected_group == 0) return IndexKind::kNameIndex;
  if (s.selected_group == kGuestIndexNumber) return IndexKind::kRemoteGuestIndex;
  return session.group_files.index_group_personal ? IndexKind::kGroupFile : IndexKind::kDepartmentList;
}

}  // namespace

BTreeIndex* OPEN_NAME_INDEX(Session& session, BTreeIndex* given, BTreeIndex& record) {
  if (given) return given;
  int user = 0;
  if (session.opener.selected_group != 0 && session.group_files.index_group_personal) {
    // A personal list belongs to the acting user when there is one; that number gives the path its
    // owner. Other indexes keep user 0.
    user = session.client.acting_user > 0 ? session.client.acting_user : session.client.current_user;
    if (session.opener.selected_group == kGuestIndexNumber) session.opener.keep_extension = true;
  }
  const std::string path = BUILD_DATA_PATH(session, kNameIndex, user);
  return OPEN_INDEX(session, path, record, selected_kind(session)) == 1 ? &record : nullptr;
}

void SHOW_INDEX_ERROR(Session& session) {
  session.ui.show_message(text_by_number(kTextIndexError), "", MessageKind::kError);
}

void abandon_for_index(Session& session, DirLock& lock) {
  // Released first, so that the lock is not held while the message is shown.
  lock.release();
  SHOW_INDEX_ERROR(session);
  throw AbandonOperation(std::string(text_by_number(kTextIndexError)));
}

void fail_for_index(Session& session, DirLock& lock) {
  // This call throws, so the lines below run for the DOS client only.
  if (session.flavour != ClientFlavour::kDos) abandon_for_index(session, lock);
  lock.release();
  SHOW_INDEX_ERROR(session);
}

BTreeIndex* open_name_index_locked(Session& session, DirLock& lock, BTreeIndex* given, BTreeIndex& record) {
  BTreeIndex* index = OPEN_NAME_INDEX(session, given, record);
  // Where this returns, the lock is already gone and the caller gets null; it must not go on with
  // the change.
  if (!index) fail_for_index(session, lock);
  return index;
}

// Steps through keys of equal text until one is visible. `key` is overwritten even when the result
// is false.
bool find_visible_key(Session& session, BTreeIndex& index, std::string_view text, IndexKey& key) {
  key = make_dir_key(text, 0);
  if (FIND_KEY(key, index) != 1) return false;
  const std::string wanted(text);
  do {
    if (key_visible(session, key)) return true;
  } while (GET_NEXT_KEY(key, index) == 1 && key.key_text() == wanted);
  return false;
}

}  // namespace mrv
