/*
 * Makes the directory file when there is none and fills it with an entry for each active user. The
 * indexes are made first, then the file in one step, and under its lock old keys and the users'
 * old links are cleared before the entries are made. REVISE_ALL_DIR_ENTRIES does the filling and
 * also works alone on an existing directory: it cuts the links between entries and users, then
 * goes through the users one by one.
 */
#include "store/directory/dir_create.h"

#include <string>
#include <vector>

#include "store/index/btree.h"
#include "store/index/btree_format.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_revision.h"
#include "store/directory/dir_users.h"
#include "store/directory/dirstr.h"
#include "store/files/file_layer.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/base/texts.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

constexpr int kTextCannotAccess = 337;

// cname.idx, or sname.idx, whatever list is selected for the name index meanwhile.
std::string name_index_path(Session& session, bool sname) {
  OpenerState& s = session.opener;
  const int selected = s.selected_group;
  const bool use_sname = s.use_sname_index;
  s.selected_group = 0;
  s.use_sname_index = sname;
  std::string path = BUILD_DATA_PATH(session, kNameIndex, 0);
  // Both selections are put back, because later calls on this session build their paths from them.
  s.selected_group = selected;
  s.use_sname_index = use_sname;
  return path;
}

// Everything but the first two bytes is zero, so both chains start empty and no last appended
// entry is recorded. A level code of 0 is stored as kNoLevelCode.
std::vector<std::uint8_t> new_directory_image(const Session& session) {
  std::vector<std::uint8_t> image(kFirstDirEntryOffset, 0);
  const std::uint16_t level = session.directory.header.level_code;
  const le16 word = level ? level : kNoLevelCode;
  image[0] = word.bytes[0];
  image[1] = word.bytes[1];
  return image;
}

// An index that holds keys while dirstr.dat holds no entry is left from a directory that is gone.
void empty_stale_index(Session& session, const std::string& path) {
  BTreeIndex index;
  if (OPEN_INDEX(session, path, index, true) != 1) return;
  IndexKey last{};
  // Only -2 counts as empty; after any other answer the index is made anew. It is closed first,
  // since the same file is then created over it.
  const bool empty = GET_LAST_KEY(last, index) == -2;
  CLOSE_INDEX(index);
  if (!empty) {
    CREATE_INDEX(session, path, index, true);
    CLOSE_INDEX(index);
  }
}

// Every user's record forgets his entry and the marks that came with it.
void forget_user_entries(Session& session) {
  SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, 0x42);
  constexpr std::uint16_t kEntryMarks = kUserMailOnly | kUserForwarded;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!IS_NUMBER_IN_USE(session, n)) continue;
    UserRecord record{};
    if (!READ_USER_RECORD(session, n, record, names.handle())) continue;
    record.dir_id = 0;
    record.flags &= static_cast<std::uint16_t>(~kEntryMarks);
    WRITE_USER_RECORD(session, n, record, names.handle());
    // The table in memory loses the same marks as the record, or the two would disagree until the
    // next load.
    session.directory.names.entries[n].flags &= static_cast<std::uint16_t>(~kEntryMarks);
  }
}

// DirRevising is on while all users' entries are made: they do not join the entry chain.
class Revising {
 public:
  // Keeps the former value instead of assuming false, so an inner use does not end an outer one.
  explicit Revising(DirStoreState& state) : state_(state), saved_(state.revising) { state.revising = true; }
  ~Revising() { state_.revising = saved_; }
  Revising(const Revising&) = delete;
  Revising& operator=(const Revising&) = delete;

 private:
  DirStoreState& state_;
  bool saved_;
};

}  // namespace

void CREATE_DIRSTR(Session& session) {
  {
    OpenOptions may_be_missing;
    may_be_missing.may_be_missing = true;
    SharedFile existing = OPEN_DATA_FILE(session, kDirectoryFile, 0, 0x40, may_be_missing);
    // Goes on only if the file was not found. One that exists but can't be opened, for instance
    // because access is denied, must not be taken for missing.
    if (existing || session.opener.last_open_error != dosfs::kFileNotFound) return;
  }
  // Made before dirstr.dat, so that a client that sees the directory file finds its indexes as
  // well.
  for (bool sname : {false, true}) create_index_when_missing(name_index_path(session, sname));

  const std::string path = BUILD_DATA_PATH(session, kDirectoryFile, 0);
  const dosfs::Status made = dosfs::create_whole(path, new_directory_image(session));
  if (made.error == dosfs::kFileExists) return;  // another client made it and fills it
  if (!made.ok()) SHOW_FATAL_ERROR(session, text_by_number(kTextCannotAccess), path);

  // Ours: filled under its lock, so that no other client changes it before it holds the users' entries.
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  // Asked under the lock: another client may have added entries between the creation and the lock,
  // and then the keys are in use and must stay.
  if (LAST_DIR_ENTRY_OFFSET(file.handle()) == 0)
    for (bool sname : {false, true}) empty_stale_index(session, name_index_path(session, sname));
  forget_user_entries(session);
  REVISE_ALL_DIR_ENTRIES(session);
}

// Sets the user number of each entry to 0 and takes away the local user flag, leaving the other
// flags as read. Without a directory file, or with no entry in it, nothing is done.
void CLEAR_DIR_USER_LINKS(Session& session) {
  OpenOptions may_be_missing;
  may_be_missing.may_be_missing = true;
  SharedFile opened = OPEN_DATA_FILE(session, kDirectoryFile, 0, kDirOpenMode, may_be_missing);
  if (!opened) return;
  const dosfs::Handle h = opened.handle();
  DirLock lock(session, h);
  const std::uint32_t last = LAST_DIR_ENTRY_OFFSET(h);
  if (last == 0) return;
  const le16 zero = 0;
  for (std::uint32_t id = 1; id <= DIR_ID_FROM_OFFSET(last); ++id) {
    const std::uint16_t flags = GET_DIR_FLAGS(session, h, id);
    const le16 cleared = static_cast<std::uint16_t>(flags & ~kDirLocalUser);
    WRITE_DIR_FIELD(session, h, id, offsetof(DirEntry, user), record_bytes(zero));
    WRITE_DIR_FIELD(session, h, id, offsetof(DirEntry, flags), record_bytes(cleared));
  }
}

// Stops at the first user whose entry can't be revised, gives his number in stopped_at and returns
// false; the users before him keep their revised entries. On success stopped_at is left untouched.
bool REVISE_ALL_DIR_ENTRIES(Session& session, int* stopped_at) {
  if (session.hooks.ensure_local_server) session.hooks.ensure_local_server(session);
  // Done before the loop, so that entries of users who are gone or inactive, whom the loop passes
  // over, do not keep their links.
  CLEAR_DIR_USER_LINKS(session);
  Revising revising(session.dirstore);
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!IS_NUMBER_IN_USE(session, n) || IS_INACTIVE_USER(session, n)) continue;
    UserRecord record{};
    {
      // The name file is closed again at the end of this block, before the revision starts. A user
      // whose record can't be read is passed over and does not stop the run.
      SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, 0x40);
      if (!READ_USER_RECORD(session, n, record, names.handle())) continue;
    }
    if (REVISE_USER_DIR_ENTRY(session, n, kRevisionCode) != 1) {
      if (stopped_at) *stopped_at = n;
      return false;
    }
  }
  return true;
}

}  // namespace mrv
