/*
 * Reads the post-user records one after another and turns them into directory changes. Each
 * accepted record is sorted into one of three kinds by entry_of and then handed to import_record
 * or, in mode 16385, to remove_record. The entry marks tie the run together: they are reset before
 * the first record, set on the entries that are written, and decide at the end which entries the
 * prune takes as unlisted. So the reset, the records and the prune must keep their order.
 */
#include "dos/store/wan/post_user_import.h"

#include <string>

#include "dos/store/log/log_file.h"
#include "dos/store/maintenance/directory_indexes.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_format.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dir_names.h"
#include "store/directory/dir_users.h"
#include "store/directory/dirstr.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/maintenance/dir_maintenance.h"
#include "store/mail/mail_paths.h"
#include "store/mail/post_users.h"
#include "store/mail/wan_config.h"
#include "store/users/accounts.h"
#include "store/users/add_user.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"

namespace mrv::dos {
namespace {

// A longer name is cut to this length before any lookup, so the directory is searched with 16
// characters at most.
constexpr std::size_t kEntryName = 16;

enum class Kind { kLocal, kPeer, kMail };

struct ImportEntry {
  Kind kind = Kind::kMail;
  std::string name;     // 16 characters
  std::string server;   // 8 characters, empty for an e-mail user
  std::string address;  // the address list
  std::string display;  // the whole name
};

// The text goes both to the session's journal and to the log file; the scope object has to stand
// before the entry is appended.
void log_line(DosFiles& files, std::string_view text) {
  files.session.journal.note(std::string(text));
  HolidayModeScope system_log(files.session.client);
  APPEND_LOG_ENTRY(files, "ERROR:", text);
}

ImportEntry entry_of(const Session& session, const PostUser& user) {
  ImportEntry e;
  // The cut can end on a blank, which is dropped with any others: "NORTH EAST DESK TWO" is cut
  // after the blank behind DESK and becomes "NORTH EAST DESK", 15 characters.
  e.name = user.name.substr(0, kEntryName);
  while (!e.name.empty() && e.name.back() == ' ') e.name.pop_back();
  e.display = user.name;
  e.server = user.server;
  // With the gateway name NORTH a record of server NORTH is local, one of SOUTH a peer's, and one
  // without a server an e-mail user. With no gateway name set, no record can be local.
  const std::string& gateway = session.directory.settings.gateway_name;
  if (e.server.empty())
    e.kind = Kind::kMail;
  else
    e.kind = !gateway.empty() && e.server == gateway ? Kind::kLocal : Kind::kPeer;
  // This office's own users keep the engine's form, this server first, which the index rebuild puts before
  // the address; the others are reached through their server.
  e.address = e.kind == Kind::kPeer ? APPEND_SERVER_NAME(user.address, e.server) : user.address;
  return e;
}

// The listed entry: its address, name and server as the record gives them, and the mark that it was listed.
void write_listed(Session& session, std::uint32_t id, const ImportEntry& in, std::uint16_t extra_flags) {
  // The lock spans the read and the write because the whole entry is written back; a change made
  // by someone else between the two would be lost. The lock, declared last, is released before the
  // file object goes.
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  DirEntry e{};
  READ_DIR_ENTRY(session, file.handle(), id, e);
  put_field_text(e.address, in.address.c_str());
  put_field_text(e.display_name, in.display.c_str());
  if (in.kind != Kind::kMail) put_field_text(e.gateway, in.server.c_str());
  // The bits are only added, so the flags the entry already had stay.
  e.flags = static_cast<std::uint16_t>(e.flags | kDirWanMark | extra_flags);
  UPDATE_DIR_ENTRY(session, file.handle(), id, e);
}

// A listed user of this post office: made (or brought back) with his files unless he is there.
int local_user(Session& session, const ImportEntry& in, PostUserCounts& counts) {
  // A user who is already there is returned uncounted; a result of 0 or less from the add goes
  // back to the caller, who then takes another path.
  if (const int n = find_logon_user(session, in.name); n > 0) return n;
  AddUserOptions add;
  add.name = in.name;
  add.quiet = true;
  const int n = ADD_USER(session, add);
  if (n > 0) ++counts.users_made;
  return n;
}

// A local record goes by its user first. One that bears the server's own name, or whose user or
// entry id cannot be had, falls through to the lookup by name and address used for the other
// kinds.
void import_record(Session& session, const ImportEntry& in, PostUserCounts& counts) {
  if (in.kind == Kind::kLocal && in.name != session.directory.settings.server_name) {
    const int n = local_user(session, in, counts);
    if (n > 0)
      if (const std::uint32_t id = GET_USER_DIR_ID(session, n); id != 0) {
        write_listed(session, id, in, 0);
        ++counts.updated;
        return;
      }
  }
  // The lookup gets a copy by pointer, so the record's own address stays as it was.
  std::string address = in.address;
  if (const std::uint32_t id = LOOKUP_DIR_NAME_QUIET(session, 0, nullptr, in.name, &address); id != 0) {
    write_listed(session, id, in, 0);
    ++counts.updated;
    return;
  }
  const std::uint16_t flags = in.kind == Kind::kMail ? kDirPostUser : kDirPostUser | kDirPeerUser;
  if (ADD_USER_DIR_ENTRY(session, 0, in.name, flags) != 1) return;
  // The id of the entry just added is held in shared session state, so it is used before anything
  // else is added.
  write_listed(session, session.dirstore.added_last, in, 0);
  ++counts.entries_made;
}

// Mode 16385: the listed name's entry deleted, or its user made inactive.
void remove_record(Session& session, const ImportEntry& in, PostUserCounts& counts) {
  // An entry that belongs to a user is not deleted here: its user is made inactive instead. Only
  // an entry with user number 0 is deleted.
  int n = 0;
  if (in.kind == Kind::kLocal) {
    n = find_logon_user(session, in.name);
  } else {
    std::string address = in.address;
    const std::uint32_t id = LOOKUP_DIR_NAME_QUIET(session, 0, nullptr, in.name, &address);
    if (id == 0) return;
    DirEntry e{};
    READ_DIR_ENTRY(session, 0, id, e);
    n = e.user;
    if (n == 0) {
      DirHeader header{};
      if (DELETE_DIR_ENTRY(session, 0, id, e, header)) ++counts.deleted;
      return;
    }
  }
  // The call is a toggle, so the inactive test must come first: a user listed twice would
  // otherwise be switched back on by the second record.
  if (n > 0 && IS_NUMBER_IN_USE(session, n) && !IS_INACTIVE_USER(session, n) && !IS_RESOURCE(session, n) &&
      TOGGLE_USER_INACTIVE(session, n) == 1)
    ++counts.deactivated;
}

}  // namespace

int IMPORT_POST_USERS(DosFiles& files, const PostUserImport& options, PostUserCounts* out) {
  Session& session = files.session;
  PostUserCounts counts;
  // The lookups for the records need the name index, so a missing one is rebuilt before the first
  // of them.
  if (!FILE_EXISTS(BUILD_DATA_PATH(session, kNameIndex, 0))) REBUILD_INDEXES_BATCH(session);
  // This return comes before the counts are copied, so the caller's structure keeps its old
  // values.
  if (!ENSURE_LOCAL_SERVER(session)) return 0;
  const bool removing = options.batch_mode == kRemovePostUsers;
  const bool prunes = options.batch_mode != kImportPostUsersOnly && !removing;
  MARK_DIR_ENTRIES_FOR_WAN(session, false);
  if (options.show_box) options.show_box();

  PostUserRead read;
  // The step to read.next also runs after a refused record's continue. The result is declared
  // outside the loop because its last status decides about the prune.
  for (std::uint32_t position = 0;; position = read.next) {
    read = READ_POST_USER(session, position);
    if (read.status != PostUserStatus::kRecord) break;
    ++counts.records;
    if (!read.user.server.empty() && !is_gateway_name(read.user.server)) {
      log_line(files, "postuser.dat: server name \"" + read.user.server + "\" of " + read.user.name + " refused");
      ++counts.refused;
      continue;
    }
    const ImportEntry in = entry_of(session, read.user);
    if (options.show_user) options.show_user(counts.records, in.name);
    if (removing)
      remove_record(session, in, counts);
    else
      import_record(session, in, counts);
  }

  // Reaching the end is not enough: an empty file ends normally too, with 0 records, and would
  // make everybody unlisted.
  if (prunes && read.status == PostUserStatus::kEnd && counts.records > 0) {
    PRUNE_UNLISTED_USERS(session, options.prune_yes);
    counts.pruned = true;
  } else {
    if (prunes)
      log_line(files, read.status == PostUserStatus::kMissing ? "postuser.dat missing, nothing pruned"
                      : read.status == PostUserStatus::kDamaged ? "postuser.dat damaged, nothing pruned"
                                                                 : "postuser.dat empty, nothing pruned");
    // No entry counts as unlisted after an import that was not whole.
    MARK_DIR_ENTRIES_FOR_WAN(session, true);
  }
  if (out != nullptr) *out = counts;
  return 1;
}

}  // namespace mrv::dos
