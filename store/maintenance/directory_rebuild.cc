#include "store/maintenance/directory_rebuild.h"

#include <cstring>
#include <string>

#include "store/base/trim_spaces.h"
#include "store/directory/departments.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dirstr.h"
#include "store/files/opener.h"
#include "store/index/btree.h"
#include "store/mail/address_list.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

constexpr std::uint16_t kUserEntryMarks = kDirLocalUser | kDirPeerUser;

bool active_user(const Session& session, int n) {
  return n >= 1 && n <= kLastUserNumber && IS_NUMBER_IN_USE(session, n) && !IS_INACTIVE_USER(session, n);
}

// The address list with this server's name as its first address (the list as it was without one).
void put_own_server_first(const Session& session, DirEntry& entry) {
  const std::string& server = session.directory.settings.server_name;
  if (server.empty()) return;
  const std::string_view list = field_text(entry.address);
  const ParsedAddress first = PARSE_ADDRESS_LIST(session, list);
  if (first.address.name == server) return;
  std::string rebuilt = server;
  if (!list.empty()) rebuilt += "+" + std::string(list);
  put_field_text(entry.address, rebuilt.c_str());
}

// An entry of this server: a local user's, or one whose first address names this server.
bool of_this_server(const Session& session, const DirEntry& entry) {
  if (entry.flags & kDirLocalUser) return true;
  const std::string& server = session.directory.settings.server_name;
  return !server.empty() && PARSE_ADDRESS_LIST(session, field_text(entry.address)).address.name == server;
}

class Rebuild {
 public:
  Rebuild(Session& session, dosfs::Handle h, BTreeIndex& index)
      : session_(session), h_(h), index_(index), names_(OPEN_DATA_FILE(session, kNameFile, 0, 0x42)) {}

  // Every active user with an entry: the entry is his again.
  void link_users() {
    for (int n = 1; n <= kLastUserNumber; ++n) {
      if (!active_user(session_, n)) continue;
      UserRecord record{};
      if (!READ_USER_RECORD(session_, n, record, names_.handle()) || record.dir_id == 0) continue;
      DirEntry entry{};
      const std::uint32_t id = record.dir_id;
      if (READ_DIR_ENTRY(session_, h_, id, entry) != kDirEntrySize || (entry.flags & kDirFree)) {
        // An entry beyond the file or on the free chain is no longer his.
        record.dir_id = 0;
        WRITE_USER_RECORD(session_, n, record, names_.handle());
        continue;
      }
      const bool linked_before = (entry.flags & kUserEntryMarks) == kUserEntryMarks && entry.user == n;
      const DirEntry before = entry;
      make_users_entry(entry, n, record);
      // An entry that was his already is rewritten only when something changed.
      if (linked_before && std::memcmp(&before, &entry, sizeof entry) == 0) continue;
      UPDATE_DIR_ENTRY(session_, h_, id, entry);
    }
  }

  // Every entry in use, keyed into the index when it belongs there.
  void key_entries(bool servers) {
    const std::uint32_t last = LAST_DIR_ENTRY_OFFSET(h_);
    if (last == 0) return;
    for (std::uint32_t id = 1; id <= DIR_ID_FROM_OFFSET(last); ++id) {
      DirEntry entry{};
      if (READ_DIR_ENTRY(session_, h_, id, entry) != kDirEntrySize) break;
      if (entry.flags & kDirFree) continue;
      if ((entry.flags & kDirMailAddress) && entry.name[0] == 0) continue;
      if (revise(id, entry)) UPDATE_DIR_ENTRY(session_, h_, id, entry);
      if (((entry.flags & kDirMailAddress) != 0) != servers || !VALID_DIR_NAME(entry.name)) continue;
      INSERT_KEY(key_of(id, entry), index_);
      const bool peer = (entry.flags & kUserEntryMarks) == kDirPeerUser;
      if (!servers && peer && entry.address[0] != 0) {
        ADD_TO_DEPARTMENT_LIST(session_, id, entry);
        if (entry.flags & kDirResource) ADD_TO_RESOURCE_LIST(session_, id, entry);
      }
    }
  }

 private:
  void make_users_entry(DirEntry& entry, int n, const UserRecord& record) {
    entry.user = static_cast<std::uint16_t>(n);
    entry.flags = static_cast<std::uint16_t>((entry.flags | kUserEntryMarks) & ~(kDirFree | kDirResource));
    if (IS_RESOURCE(session_, n)) entry.flags |= kDirResource;
    std::memcpy(entry.name, record.name, sizeof entry.name);
    put_own_server_first(session_, entry);
  }

  // The entry's name trimmed and its user link checked; true when it changed.
  bool revise(std::uint32_t id, DirEntry& entry) {
    bool changed = false;
    std::string name(field_text(entry.name));
    TRIM_SPACES(name);
    if (name != field_text(entry.name) && !name.empty()) {
      put_field_text(entry.name, name.c_str());
      changed = true;
    }
    if (!of_this_server(session_, entry)) return changed;
    UserRecord record{};
    const int n = entry.user;
    if (active_user(session_, n) && READ_USER_RECORD(session_, n, record, names_.handle()) &&
        (record.dir_id == id || record.dir_id == 0)) {
      if (record.dir_id == 0) {
        record.dir_id = id;
        WRITE_USER_RECORD(session_, n, record, names_.handle());
      }
      const DirEntry before = entry;
      make_users_entry(entry, n, record);
      return changed || std::memcmp(&before, &entry, sizeof entry) != 0;
    }
    if (entry.user == 0 && !(entry.flags & kUserEntryMarks)) return changed;
    // His user is gone, or another entry is his: this one no longer speaks for a local user.
    entry.user = 0;
    entry.flags &= static_cast<std::uint16_t>(~kUserEntryMarks);
    return true;
  }

  // Flag 0x0001 for an entry with a user; a private card is keyed for the user who made it.
  IndexKey key_of(std::uint32_t id, const DirEntry& entry) {
    std::uint16_t owner = 0;
    if (card_kind(entry) == kPrivateCard) {
      const int creator = FIND_USER_BY_NAME(session_, field_text(entry.creator));
      if (creator > 0) owner = static_cast<std::uint16_t>(creator);
    }
    return make_dir_key(dir_name(entry), id, entry.user != 0 ? kKeyLocalUser : 0, owner);
  }

  Session& session_;
  dosfs::Handle h_;
  BTreeIndex& index_;
  SharedFile names_;
};

// The server selector and the selected list go back however the run ends.
class SelectorScope {
 public:
  explicit SelectorScope(OpenerState& opener)
      : opener_(opener), servers_(opener.use_sname_index), selected_(opener.selected_group) {
    opener.selected_group = 0;
  }
  ~SelectorScope() {
    opener_.use_sname_index = servers_;
    opener_.selected_group = selected_;
  }
  SelectorScope(const SelectorScope&) = delete;
  SelectorScope& operator=(const SelectorScope&) = delete;

 private:
  OpenerState& opener_;
  bool servers_;
  int selected_;
};

}  // namespace

void REBUILD_DIRECTORY(Session& session) {
  OpenOptions may_be_missing;
  may_be_missing.may_be_missing = true;
  SharedFile file = OPEN_DATA_FILE(session, kDirectoryFile, 0, kDirOpenMode, may_be_missing);
  if (!file) return;
  WaitCursor wait(session.ui);
  DirLock lock(session, file.handle());
  const std::string path = BUILD_DATA_PATH(session, kNameIndex, 0);
  dosfs::remove(path);
  dosfs::remove(BUILD_DATA_PATH(session, kBackupNameIndex, 0));
  BTreeIndex index;
  CREATE_INDEX(session, path, index, true);
  Rebuild rebuild(session, file.handle(), index);
  rebuild.link_users();
  rebuild.key_entries(session.opener.use_sname_index);
  CLOSE_INDEX(index);
}

void REBUILD_DIRECTORY_INDEXES(Session& session) {
  SelectorScope keep(session.opener);
  for (bool servers : {true, false}) {
    session.opener.use_sname_index = servers;
    REBUILD_DIRECTORY(session);
  }
}

}  // namespace mrv
