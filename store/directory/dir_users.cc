/*
 * Keeps a local user's directory entry in step with the user: made when he is added, cut loose
 * when he is detached, and marked when he is locked out. Adding writes the entry first and then
 * stores its id in the user's record, which is where the lock-out routine later finds it. Changes
 * to an existing entry are made by reading it under the lock, altering the copy and writing it
 * back whole. The user routines reach these functions through the installed hooks.
 */
#include "store/directory/dir_users.h"

#include <string>

#include "store/directory/dir_create.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

constexpr std::uint16_t kUserEntryFlags = kDirLocalUser | kDirPeerUser;

// The user's record takes the entry's id.
void link_user_record(Session& session, int user, std::uint32_t id) {
  SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, 0x42);
  UserRecord record{};
  // If the record cannot be read nothing is written, and the caller is not told.
  if (!READ_USER_RECORD(session, user, record, names.handle())) return;
  record.dir_id = id;
  WRITE_USER_RECORD(session, user, record, names.handle());
}

}  // namespace

int ADD_USER_DIR_ENTRY(Session& session, int user, std::string_view name, std::uint16_t extra_flags) {
  // Reset first, so that after a failure it reads 0 and not the id of an earlier call.
  session.dirstore.added_last = 0;
  DirEntry entry{};
  put_field_text(entry.name, std::string(name).c_str());
  entry.user = static_cast<std::uint16_t>(user);
  // A name without a user gets none of the user flags; ADD_DIRECTORY_NAME uses this by passing
  // user 0.
  if (user != 0) {
    entry.flags = kUserEntryFlags;
    if (IS_RESOURCE(session, user)) entry.flags |= kDirResource;
  }
  if (session.opener.use_sname_index) entry.flags |= kDirMailAddress;
  entry.flags |= extra_flags;

  // With the WAN exchange on, a user's entry may be there already under his name and this server's gateway.
  std::uint32_t id = 0;
  const HeaderSettings& settings = session.directory.settings;
  if (settings.wan_exchange && user != 0) {
    std::string address = settings.gateway_name;
    if (LOOKUP_DIR_NAME_QUIET(session, 0, nullptr, name, &address) != 0) {
      std::string own;
      id = LOOKUP_DIR_NAME_QUIET(session, 0, nullptr, name, &own);
    }
  }
  if (id == 0) {
    DirHeader header{};
    DirAddOptions always_new;
    // Other entries of the same name do not stop a new one from being made.
    always_new.always_new = true;
    id = ADD_DIR_ENTRY(session, 0, entry, header, always_new);
  }
  if (id == 0) return 0;
  // The mail-only mark of a new entry stays off in this client, which finds no WAN address list for him.
  if (user != 0) link_user_record(session, user, id);
  // Set for an entry found as well as for one just made, and for names without a user.
  session.dirstore.added_last = id;
  return 1;
}

void DETACH_USER_DIR_ENTRY(Session& session, int user, std::uint32_t id) {
  if (id == 0) return;
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  DirEntry entry{};
  DirHeader header{};
  READ_DIR_ENTRY(session, file.handle(), id, entry, &header, {kDirEntrySize, true});
  // The check is made under the lock, on the entry as just read, so an id that now belongs to
  // somebody else does no harm to that entry.
  if (entry.user != user) return;
  put_field_text(entry.address, std::string(field_text(entry.email_address)).c_str());
  entry.user = 0;
  // The other flags, such as the mail-address and lock-out ones, stay as they were.
  entry.flags &= static_cast<std::uint16_t>(~(kDirLocalUser | kDirPeerUser | kDirResource));
  UPDATE_DIR_ENTRY(session, file.handle(), id, entry);
}

void SET_DIR_LOCKOUT_FLAG(Session& session, int user, bool locked_out) {
  // Looked up before the directory file is opened here. For user 0 or -1 this is the gateway's
  // entry, so the mark would go there.
  const std::uint32_t id = GET_USER_DIR_ID(session, user);
  if (id == 0) return;
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  DirEntry entry{};
  READ_DIR_ENTRY(session, file.handle(), id, entry, nullptr, {kDirEntrySize, true});
  // Rewritten as a whole, so its change stamp moves, and only when the mark changes.
  if (((entry.flags & kDirLockedOut) != 0) == locked_out) return;
  entry.flags = locked_out ? static_cast<std::uint16_t>(entry.flags | kDirLockedOut)
                           : static_cast<std::uint16_t>(entry.flags & ~kDirLockedOut);
  UPDATE_DIR_ENTRY(session, file.handle(), id, entry);
}

// The lambdas capture nothing and take the session at each call, so one set of hooks is not tied
// to a session. The add hook passes no extra flags and turns the result 1 into true.
void install_directory_hooks(EngineHooks& hooks) {
  hooks.create_dirstr = [](Session& s) { CREATE_DIRSTR(s); };
  hooks.add_user_dir_entry = [](Session& s, int user, const std::string& name) {
    return ADD_USER_DIR_ENTRY(s, user, name, 0) == 1;
  };
  hooks.detach_user_dir_entry = [](Session& s, int user, std::uint32_t id) { DETACH_USER_DIR_ENTRY(s, user, id); };
  hooks.set_dir_lockout_flag = [](Session& s, int user, bool locked_out) { SET_DIR_LOCKOUT_FLAG(s, user, locked_out); };
}

}  // namespace mrv
