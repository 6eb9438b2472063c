/*
 * Carries out user, group and password maintenance on a Session: most routines prompt, check the
 * answer, write the record or header, and then bring the session's cached tables in line. A
 * cancelled prompt or a refused answer leaves before anything is written. Renames and
 * DELETE_GROUP_FILE mark the merged name list stale and rebuild it at once, while
 * REMOVE_PERSONAL_GROUPS only marks it, so that rebuild waits for the next REFRESH_NAME_LIST. Two
 * of the routines are also handed to the engine as hooks.
 */
#include "store/maintenance/user_maintenance.h"

#include <algorithm>
#include <string>

#include "store/base/bitmap.h"
#include "store/base/errors.h"
#include "store/base/guest_access.h"
#include "store/base/name_compare.h"
#include "store/base/scratch_sets.h"
#include "store/base/text_ops.h"
#include "store/base/texts.h"
#include "store/directory/dir_create.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_revision.h"
#include "store/directory/name_list.h"
#include "store/exchange/remote_guest_index.h"
#include "store/files/opener.h"
#include "store/items/guest_copies.h"
#include "store/schedule/guest_sets.h"
#include "store/users/access_rights.h"
#include "store/users/accounts.h"
#include "store/users/groups.h"
#include "store/users/header_writers.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/passwords.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

// Limit given to the name prompts. RENAME_GROUP puts its "$" in front afterwards, so a group name
// typed at the full 16 characters can come to 17.
constexpr std::size_t kTypedNameLength = 16;
constexpr std::size_t kStoredNameLength = 18;
constexpr int kFirstPersonalGroup = 1231;
constexpr int kLastPersonalGroup = 1250;
constexpr int kNameAttempts = 3;

// An empty result means Cancel. The password is built inside the returned optional, so no
// ClearPassword has to be copied or moved out.
std::optional<ClearPassword> ask_password(Session& session, int kind) {
  auto typed = session.ui.prompt_string(kind, {}, kMaxPasswordLength, true);
  if (!typed) return std::nullopt;
  return std::optional<ClearPassword>(std::in_place, *typed);
}

// Groups are numbered from kFirstGroupNumber, the table from 0. A number below the first group
// turns into a huge index through the cast, so the bounds check of at() covers both ends.
GroupEntry& group_entry(Session& session, int group) {
  return session.directory.groups.entries.at(static_cast<std::size_t>(group - kFirstGroupNumber));
}

// The flag has to be set first: REFRESH_NAME_LIST rebuilds only when it finds the list stale.
void names_changed(Session& session) {
  session.directory.name_list_stale = true;
  REFRESH_NAME_LIST(session);
}

}  // namespace

int CHANGE_USER_PASSWORD(Session& session, int user, int prompt_kind) {
  // Checked before the first prompt, so a refused guest is not asked for a password at all.
  if (refused_to_guest(session, true)) return 0;
  auto first = ask_password(session, prompt_kind);
  if (!first) return 0;
  auto second = ask_password(session, kPromptVerifyPassword);
  if (!second) return 0;
  if (first->text() != second->text()) {
    session.ui.show_message(text_by_number(505), {}, MessageKind::kError);
    return 0;
  }
  // One read-write handle serves the read and the write back; the fields not touched here return
  // to the file as they were read.
  SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, dosfs::kReadWrite);
  UserRecord record{};
  if (!READ_USER_RECORD(session, user, record, names.handle())) return 0;
  // Kinds 4 and 24 choose the user password; any other kind, such as 2 or 25, falls to the guest
  // password.
  const bool own = prompt_kind == kPromptOwnPassword || prompt_kind == kPromptManagedPassword;
  // The user number, the field kind and the installation go into the stored form, so a later check
  // has to be given the same three.
  SCRAMBLE_PASSWORD(own ? record.password : record.guest_password, *first, user,
                    own ? PasswordField::kUser : PasswordField::kGuest, session.directory.settings.installation);
  // Only a write of the whole record counts as success; a short one gives 0.
  return WRITE_USER_RECORD(session, user, record, names.handle()) == sizeof record ? 1 : 0;
}

int CHANGE_MANAGER_PASSWORD(Session& session, ManagerPassword kind, int new_password_prompt) {
  auto first = ask_password(session, new_password_prompt);
  if (!first) return 0;
  auto second = ask_password(session, kPromptVerifyPassword);
  if (!second) return 0;
  if (first->text() != second->text()) {
    session.ui.show_message(text_by_number(505), {}, MessageKind::kError);
    return 0;
  }
  // A kind that is neither the resource manager nor global is treated as the system manager's.
  const PasswordField which = kind == ManagerPassword::kResourceManager ? PasswordField::kResourceManager
                              : kind == ManagerPassword::kGlobal        ? PasswordField::kGlobal
                                                                        : PasswordField::kSystemManager;
  const HeaderSettings& s = session.directory.settings;
  std::uint8_t field[kPasswordFieldSize]{};
  // Manager passwords belong to no user, so the number is 0 here and must be 0 again when they are
  // checked.
  SCRAMBLE_PASSWORD(field, *first, 0, which, s.installation);
  StoredPassword stored{};
  std::copy(std::begin(field), std::end(field), stored.begin());
  // Only the chosen pointer is filled, and it points at the local above, which must live until
  // STORE_SYSTEM_HEADER returns.
  HeaderPasswords passwords;
  if (which == PasswordField::kSystemManager) passwords.system_manager = &stored;
  if (which == PasswordField::kResourceManager) passwords.resource_manager = &stored;
  if (which == PasswordField::kGlobal) passwords.global = &stored;
  // The two texts and the installation are passed back as loaded, so only the password changes.
  STORE_SYSTEM_HEADER(session, s.reserved_text1, s.reserved_text2, s.installation, passwords);
  // Loads the new password into the session settings, which would otherwise still hold the old
  // one.
  LOAD_SYSTEM_HEADER(session);
  return 1;
}

int RENAME_USER(Session& session, int user) {
  UserRecord record{};
  // Read only to offer the present name in the prompt.
  READ_USER_NAME(session, user, &record, false);
  const auto typed = session.ui.prompt_string(kPromptNewName, field_text(record.name), kTypedNameLength, false);
  if (!typed || is_reserved_logon_name(*typed)) {
    session.ui.beep();
    return 0;
  }
  const std::string name = uppercase_name(*typed, kTypedNameLength);
  RenameOutcome outcome;
  if (RENAME_USER_RECORD(session, user, name, &outcome) != 1) {
    session.ui.show_message(text_by_number(150), {}, MessageKind::kError);
    return 0;
  }
  // The user's record is renamed first; a zero id means there is no directory entry to rename with
  // it.
  if (outcome.dir_id != 0) {
    std::string old_name;
    CHANGE_DIR_ENTRY(session, outcome.dir_id, name, old_name, nullptr);
  }
  names_changed(session);
  return 1;
}

int RENAME_GROUP(Session& session, int group) {
  const auto typed =
      session.ui.prompt_string(kPromptNewName, field_text(group_entry(session, group).name), kTypedNameLength, false);
  if (!typed) return 0;
  const std::string name = "$" + uppercase_name(*typed, kTypedNameLength);
  // Looked up with the "$" already in front, because that is the form in which group names are
  // stored.
  if (FIND_USER_BY_NAME(session, name) != 0) {
    session.ui.show_message(text_by_number(150), {}, MessageKind::kError);
    return 0;
  }
  const int user = session.client.current_user;
  RENAME_GROUP_ENTRY(session, user, group, name);
  // The table in memory is read again before the name list is rebuilt.
  LOAD_GROUP_TABLE(session, user, session.client.holiday_mode);
  names_changed(session);
  return 1;
}

void REMOVE_PERSONAL_GROUPS(Session& session, int user) {
  // group_entry looks into the one table the session holds, so it must be this user's before the
  // loop reads it.
  LOAD_GROUP_TABLE(session, user);
  for (int group = kFirstPersonalGroup; group <= kLastPersonalGroup; ++group) {
    GroupEntry& entry = group_entry(session, group);
    // Without a leading "$" the entry is no named group, so it is left alone; a second run
    // therefore finds nothing to do.
    if (entry.name[0] != '$') continue;
    // Only the first character is replaced: "$MINE" becomes " MINE". The null member set below
    // empties the group.
    entry.name[0] = ' ';
    FPUT_GROUP_NAME(session, user, group, nullptr);
  }
  // The table is the current user's again, whoever's groups were emptied.
  if (const int current = session.client.current_user; current > 0 && current != user)
    LOAD_GROUP_TABLE(session, current);
  session.directory.name_list_stale = true;
}

void APPLY_ACCESS_TO_USERS(Session& session) {
  const int user = session.client.current_user;
  UserSet& set = session.edit.item.guests;
  // The set is a reference into the edit buffer, so the expanded selection replaces the one with
  // groups in it.
  set = EXPAND_GROUPS(session, user, set);
  if (COUNT_GUESTS(session, set, 0) < 2) return;
  // User number 0 stands for the default rights; the word found there is copied to each selected
  // user in use.
  const std::uint16_t word = GET_ACCESS_RIGHTS(session, 0, user);
  for (int n = 1; n <= kLastUserNumber; ++n)
    if (TEST_BIT(set.bits, n) && IS_NUMBER_IN_USE(session, n)) SET_ACCESS_RIGHTS(session, n, user, word);
}

UserCounts COUNT_USERS(const Session& session) {
  UserCounts counts;
  for_each_user_in_order(session, [&](int n) {
    const std::uint16_t flags = session.directory.names.entries[n].flags;
    // Inactive users enter none of the three counts.
    if (flags & kUserInactive) return;
    if (flags & kUserResource) ++counts.resources;
    else ++counts.people;
    if (flags & kUserMailOnly) ++counts.mail_only;
  });
  return counts;
}

int ASK_USER_NAME(Session& session, bool manager_allowed) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const auto typed = session.ui.prompt_string(0, {}, kTypedNameLength, false);
    // Cancel ends the questions at once and does not use up the remaining attempts.
    if (!typed) return -1;
    const std::string name = uppercase_name(*typed, kStoredNameLength);
    // Tested before the lookup; where the caller does not allow it, the name is looked up like any
    // other.
    if (manager_allowed && name == "SYSMANAGER") return kSystemManagerNumber;
    const int n = find_logon_user(session, name);
    if (n > 0) return n;
    session.ui.beep();
  }
  return 0;
}

void CUT_DIRECTORY_LINK(Session& session, int user) {
  // The unlinking returns the id of the entry the user had, the only way to it once the record is
  // cut; 0 leaves nothing to restore.
  if (const std::uint32_t id = UNLINK_USER_DIR_ENTRY(session, user); id != 0) RESTORE_DIR_ADDRESS(session, id);
}

void REFRESH_NAME_LIST(Session& session) {
  if (session.directory.name_list_stale) BUILD_NAME_LIST(session);
  // Cleared after the build, so a build that throws leaves the list marked stale.
  session.directory.name_list_stale = false;
}

// The group number is ignored: the temporary group removed is the current user's.
int DELETE_GROUP_FILE(Session& session, int) {
  REMOVE_TEMP_GROUP(session, session.client.current_user);
  DISCARD_GUEST_INDEX(session);
  names_changed(session);
  return 0;
}

void ABORT_ON_WRITE_ERROR(Session& session, std::string_view path, int dos_error) {
  if (const int n = session.client.user_being_created) {
    // Cleared before the removal, so that a write error during DELETE_NAME that came back here
    // would not start the removal again.
    session.client.user_being_created = 0;
    DELETE_NAME(session, n);
  }
  session.ui.show_message(text_by_number(498), path, MessageKind::kError);
  session.ui.show_message(text_by_number(311), std::to_string(dos_error), MessageKind::kError);
  throw AbandonOperation("cannot write " + std::string(path));
}

void SET_NAME_FILE(Session& session) {
  INIT_SCRATCH_SETS(session);
  CLEAR_MEMBER_CACHE(session);
}

void UPGRADE_DATA_LEVEL(Session& session) {
  if (session.directory.header.level_code >= kCurrentDataLevel) return;
  if (session.directory.settings.wan_exchange) CREATE_DIRSTR(session);
  // The level is raised last: if creating the directory throws, the old level stays and the
  // upgrade is tried again next time.
  SET_INSTALLED_RANGE(session, std::nullopt, kCurrentDataLevel);
}

void install_user_maintenance_hooks(EngineHooks& hooks) {
  hooks.remove_personal_groups = REMOVE_PERSONAL_GROUPS;
  hooks.refresh_name_list = REFRESH_NAME_LIST;
}

}  // namespace mrv
