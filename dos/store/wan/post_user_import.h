// The import of postuser.dat into the directory (batch modes 64, 65, 16384 and 16385): every record becomes
// or updates a directory entry: a user of this post office (its MRV: is this server's gateway name) is made a
// user with his files, a user of a peer server gets an entry flagged 0x0210, a plain e-mail user one flagged
// 0x0200. Mode 16385 only deletes the entries of the listed names and deactivates their users. After a whole
// file the entries it did not list are pruned (not in 16384 and 16385); a missing, empty or damaged file prunes
// nothing, so a cut file never frees the directory. A server name not of the gateway-name form is refused.
#pragma once

#include <functional>
#include <string_view>

#include "dos/store/files/dos_files.h"

namespace mrv::dos {

inline constexpr int kImportPostUsers = 64;
inline constexpr int kImportPostUsersRebuild = 65;
inline constexpr int kImportPostUsersOnly = 16384;
inline constexpr int kRemovePostUsers = 16385;

struct PostUserImport {
  int batch_mode = kImportPostUsers;
  bool prune_yes = false;  // /K: the prune's question answered yes
  // SHOW_PREPARING_USER_BOX, then the running count and the name after it; none draws nothing.
  std::function<void()> show_box;
  std::function<void(int count, std::string_view name)> show_user;
};

struct PostUserCounts {
  int records = 0;
  int users_made = 0;    // local users added or reactivated
  int entries_made = 0;  // remote and e-mail entries added
  int updated = 0;
  int deleted = 0;
  int deactivated = 0;
  int refused = 0;
  bool pruned = false;
};

// IMPORT_POST_USERS: 0 when WAN exchange is off, else 1.
int IMPORT_POST_USERS(DosFiles& files, const PostUserImport& options, PostUserCounts* counts = nullptr);

}  // namespace mrv::dos
