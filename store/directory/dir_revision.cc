/*
 * Cuts and restores the two-way link between users and directory entries: the user's record holds
 * an entry id, and the entry holds a user number, flags and a mark on its name key. The mass
 * routines first go through the user records and then through the directory file, rewriting both
 * sides. REVISE_USER_DIR_ENTRY mends the link for one user, reusing his old entry where it is
 * still in use and making a new one otherwise. The name file and the directory file are opened in
 * separate scopes.
 */
#include "store/directory/dir_revision.h"

#include <cstring>
#include <string>

#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_users.h"
#include "store/directory/dirstr.h"
#include "store/directory/name_index.h"
#include "store/files/opener.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

constexpr std::uint16_t kUserLinkFlags = kUserMailOnly | kUserForwarded;

// Every user in use, his record with the link flags (and, when asked, the entry id) cleared and written.
void clear_user_links(Session& session, bool with_entry_id) {
  // One handle serves the whole pass over the user numbers; a record that cannot be read is
  // skipped and the pass goes on.
  SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, dosfs::kReadWrite);
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!IS_NUMBER_IN_USE(session, n)) continue;
    UserRecord record{};
    if (!READ_USER_RECORD(session, n, record, names.handle())) continue;
    record.flags = static_cast<std::uint16_t>(record.flags & ~kUserLinkFlags);
    if (with_entry_id) record.dir_id = 0;
    WRITE_USER_RECORD(session, n, record, names.handle());
    // The name table in the session repeats these flags, so it is changed along with the record to
    // keep the two in step.
    NameTableEntry& entry = session.directory.names.entries[n];
    entry.flags = static_cast<std::uint16_t>(entry.flags & ~kUserLinkFlags);
  }
}

// Every entry in use that names a user or is flagged a local user's: both cut, its name key unmarked.
void clear_entry_links(Session& session, bool with_user) {
  DirFile file(session, 0);
  const dosfs::Handle h = file.handle();
  DirLock lock(session, h);
  BTreeIndex record;
  BTreeIndex* index = OPEN_NAME_INDEX(session, nullptr, record);
  // An offset of 0 means there is no entry to visit. Ids count from 1, as 0 stands for no entry.
  const std::uint32_t last = LAST_DIR_ENTRY_OFFSET(h);
  if (last == 0) return;
  for (std::uint32_t id = 1; id <= DIR_ID_FROM_OFFSET(last); ++id) {
    DirEntry entry{};
    READ_DIR_ENTRY(session, h, id, entry);
    // Free entries are left alone. Without with_user the local-user flag alone decides, and the
    // entry's user number stays.
    if ((entry.flags & kDirFree) || !((entry.flags & kDirLocalUser) || (with_user && entry.user != 0))) continue;
    if (with_user) entry.user = 0;
    entry.flags = static_cast<std::uint16_t>(entry.flags & ~kDirLocalUser);
    UPDATE_DIR_ENTRY(session, h, id, entry);
    // The exact search needs both name and id, because several entries may share a name. Without
    // an open index the entries are still rewritten, but their keys keep the mark.
    IndexKey key = make_dir_key(dir_name(entry), id);
    if (index && FIND_EXACT_KEY(key, *index) == 1) SET_INDEX_KEY_FLAGS(session, h, index, key, kKeyLocalUser, 0);
  }
}

// The user's entry his again (his number, the local-user marks, its key the local mark); an entry on the free
// chain or past the file is no longer his, and he gets a new one.
bool relink_user_entry(Session& session, int user, UserRecord& record) {
  const std::uint32_t id = record.dir_id;
  {
    // This scope closes the file and drops the lock before ADD_USER_DIR_ENTRY, further down, opens
    // the directory itself.
    DirFile file(session, 0);
    const dosfs::Handle h = file.handle();
    DirLock lock(session, h);
    DirEntry entry{};
    // A read shorter than a full entry means the id lies past the end of the file.
    if (READ_DIR_ENTRY(session, h, id, entry) == kDirEntrySize && !(entry.flags & kDirFree)) {
      entry.user = static_cast<std::uint16_t>(user);
      // The resource flag is cleared and then set again from the user's present state, so an
      // outdated one does not survive.
      entry.flags = static_cast<std::uint16_t>((entry.flags | kDirLocalUser | kDirPeerUser) & ~kDirResource);
      if (IS_RESOURCE(session, user)) entry.flags |= kDirResource;
      if (!UPDATE_DIR_ENTRY(session, h, id, entry)) return false;
      BTreeIndex index_record;
      BTreeIndex* index = OPEN_NAME_INDEX(session, nullptr, index_record);
      IndexKey key = make_dir_key(dir_name(entry), id);
      if (index && FIND_EXACT_KEY(key, *index) == 1) SET_INDEX_KEY_FLAGS(session, h, index, key, 0, kKeyLocalUser);
      return true;
    }
  }
  {
    SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, dosfs::kReadWrite);
    // The old id is wiped on disk first, so that the record does not keep pointing at a lost entry
    // if adding a new one fails.
    record.dir_id = 0;
    WRITE_USER_RECORD(session, user, record, names.handle());
  }
  return ADD_USER_DIR_ENTRY(session, user, field_text(record.name), 0) == 1;
}

}  // namespace

void DETACH_ALL_USERS_FROM_DIRECTORY(Session& session) {
  clear_user_links(session, true);
  clear_entry_links(session, true);
}

int REVISE_USER_DIR_ENTRY(Session& session, int user, int code) {
  if (code == kRevisionCode) code = 0;
  UserRecord record{};
  {
    // The record is copied out and the file closed here, since both ways onward may open the name
    // file again for writing.
    SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, 0x40);
    if (!READ_USER_RECORD(session, user, record, names.handle())) return 0;
  }
  if (record.dir_id == 0) return ADD_USER_DIR_ENTRY(session, user, field_text(record.name), 0) == 1 ? 1 : 0;
  return relink_user_entry(session, user, record) ? 1 : 0;
}

void RUN_USERS_PASS(Session& session) {
  // Entry ids and user numbers are kept, so REVISE_USER_DIR_ENTRY can later link each user to the
  // entry he had.
  clear_user_links(session, false);
  clear_entry_links(session, false);
}

void RESTORE_DIR_ADDRESS(Session& session, std::uint32_t id) {
  if (id == 0) return;
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  DirEntry entry{};
  READ_DIR_ENTRY(session, file.handle(), id, entry);
  // The entry's user number is not touched here, unlike in DETACH_USER_DIR_ENTRY.
  entry.flags = static_cast<std::uint16_t>(entry.flags & ~(kDirLocalUser | kDirPeerUser));
  put_field_text(entry.address, std::string(field_text(entry.email_address)).c_str());
  UPDATE_DIR_ENTRY(session, file.handle(), id, entry);
}

}  // namespace mrv
