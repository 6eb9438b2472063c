// The system manager's commands on the directory list and the confirmation list. The keys come from the list
// screen, which belongs to the client; here they come from a key source that names the key and the entry
// highlighted when it was pressed, so tests can script a session of them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "store/base/session.h"

namespace mrv {

inline constexpr int kListEscape = 27;
inline constexpr int kListF10 = 0x4400;
inline constexpr int kListEnter = 13;
inline constexpr int kListSpace = ' ';

struct DirListKey {
  int key = kListEscape;
  std::uint32_t id = 0;  // the highlighted entry
};
// The next key; none when there are no more (as Esc).
using DirListKeySource = std::function<std::optional<DirListKey>()>;

// The commands one at a time, for a client's own list screen. A local user's entry in use is refused by each
// (false, nothing asked); the caller tells him where to change it.
bool IS_LOCAL_USER_ENTRY(Session& session, std::uint32_t id);
// "Delete User " (or "Delete Server " while the server selector is on), the name and " Y/[N]" (prompt kind
// 27); "Y" deletes the entry and clears its user's link to it.
bool DELETE_LISTED_ENTRY(Session& session, std::uint32_t id);
// A new name (prompt kind 48, 16 characters): not "SYSMANAGER" nor a log-on word, not a user's name (text
// 150); with WAN exchange on the entry is renamed.
bool RENAME_LISTED_ENTRY(Session& session, std::uint32_t id);
// With WAN exchange (else texts 461/462): a name that is no user yet is adopted as a local user, the entry's
// address list the gateway name. A name in use (text 150) changes nothing.
bool ADOPT_LISTED_ENTRY(Session& session, std::uint32_t id);

// DIRECTORY_LIST_COMMANDS: until Esc or F10: "S" deletes the highlighted entry (not a local user's in use)
// after "Y" to its name and " Y/[N]"; Enter renames an entry that is no local user's (a local user's is refused
// with " Modify in SYSTEM MANAGEMENT Menu", which ends the commands); Space adopts it as a user with WAN
// exchange (texts 461/462 without). The entries changed.
int DIRECTORY_LIST_COMMANDS(Session& session, const DirListKeySource& keys);

// CONFIRM_DIR_ENTRIES: until Esc, Enter or Space confirms a row; without WAN exchange texts 461/462. The rows
// confirmed.
int CONFIRM_DIR_ENTRIES(Session& session, const DirListKeySource& keys);

}  // namespace mrv
