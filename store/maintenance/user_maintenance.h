// The manager's and the user's maintenance of users, groups and passwords: a password changed after being
// typed twice alike (stored only in its hashed form), users and groups renamed, a user's personal groups
// emptied, one's default rights given to a selection, users counted, a user asked for by name, the merged name
// list refreshed, the data level brought up, and the fatal report of a failed write.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/base/session.h"

namespace mrv {

// PromptKind values of these operations.
inline constexpr int kPromptOwnPassword = 4;
inline constexpr int kPromptOwnGuestPassword = 2;
inline constexpr int kPromptVerifyPassword = 3;
inline constexpr int kPromptManagedPassword = 24;
inline constexpr int kPromptManagedGuestPassword = 25;
inline constexpr int kPromptNewName = 48;
inline constexpr int kCurrentDataLevel = 4;

// CHANGE_USER_PASSWORD: asks for the new password twice; when both answers agree it is stored (the user
// password for kinds 4 and 24, else the guest password): 1. Cancel, guest access (outside holiday mode) or
// two different answers (" Password not verified "): 0, nothing stored.
int CHANGE_USER_PASSWORD(Session& session, int user, int prompt_kind);

// Which password CHANGE_MANAGER_PASSWORD changes (PasswordKind).
enum class ManagerPassword : int { kSystemManager = 1, kResourceManager = 2, kGlobal = 3 };
inline constexpr int kPromptNewPassword = 5;

// CHANGE_MANAGER_PASSWORD: asks for the new password (with the prompt kind given) and again to verify it, both
// masked; when both answers agree it is stored hashed in its field of the system header, which is loaded
// again: 1. Cancel or two different answers (" Password not verified "): 0, nothing stored.
int CHANGE_MANAGER_PASSWORD(Session& session, ManagerPassword kind, int new_password_prompt = kPromptNewPassword);

// RENAME_USER: 1 when the typed name was stored (record and directory entry); 0 on Cancel or "SYSMANAGER"
// (a beep) or a name in use ("Sorry, name is in use ").
int RENAME_USER(Session& session, int user);
// RENAME_GROUP: the typed name behind a "$"; 1 when stored, 0 on Cancel or a name in use.
int RENAME_GROUP(Session& session, int group);

// REMOVE_PERSONAL_GROUPS: the user's groups 1231 to 1250 named "$..." lose the "$" and their members.
void REMOVE_PERSONAL_GROUPS(Session& session, int user);

// APPLY_ACCESS_TO_USERS: every user of the editor's guest set (groups expanded, at least two people) is granted
// what the current user grants by default.
void APPLY_ACCESS_TO_USERS(Session& session);

struct UserCounts {
  int people = 0;
  int resources = 0;
  int mail_only = 0;  // counted among the people too
};
// COUNT_USERS: the active users in initials-list order.
UserCounts COUNT_USERS(const Session& session);

// The system manager's number, which ASK_USER_NAME gives for "SYSMANAGER" (any case) where the caller allows it.
inline constexpr int kSystemManagerNumber = 0xFFFF;
// ASK_USER_NAME: the user number of a typed name (upper-cased; a name kept in mixed case is found too); an
// unknown name beeps and is asked again, three times in all, then 0; Cancel -1.
int ASK_USER_NAME(Session& session, bool manager_allowed = false);

// CUT_DIRECTORY_LINK: the user's record keeps no directory entry, and the entry he had takes its saved address
// back.
void CUT_DIRECTORY_LINK(Session& session, int user);

// REFRESH_NAME_LIST: the merged name list rebuilt when it is stale.
void REFRESH_NAME_LIST(Session& session);

// DELETE_GROUP_FILE: the temporary group removed and the remote-guest index file deleted; the name list
// refreshed. 0.
int DELETE_GROUP_FILE(Session& session, int group);

// ABORT_ON_WRITE_ERROR: a user being added is removed again, " FATAL ERROR: Cannot write to disk " with the
// path and "ERRORCODE:" with the DOS error are shown, and the operation is abandoned.
[[noreturn]] void ABORT_ON_WRITE_ERROR(Session& session, std::string_view path, int dos_error);

// SET_NAME_FILE: every scratch set free and the group-member cache empty (the name file is always
// "\namestr.dat").
void SET_NAME_FILE(Session& session);

// UPGRADE_DATA_LEVEL: an installation below level 4 gets its directory (with WAN exchange) and level code 4.
void UPGRADE_DATA_LEVEL(Session& session);

// Fills the engine hooks of the user routines that live here.
void install_user_maintenance_hooks(EngineHooks& hooks);

}  // namespace mrv
