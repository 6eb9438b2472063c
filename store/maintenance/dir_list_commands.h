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

// DIRECTORY_LIST_COMMANDS: until Esc or F10: "S" deletes the highlighted entry (not a local user's in use)
// after "Y" to its name and " Y/[N]"; Enter renames an entry that is no local user's (a local user's is refused
// with " Modify in SYSTEM MANAGEMENT Menu", which ends the commands); Space adopts it as a user with WAN
// exchange (texts 461/462 without). The entries changed.
int DIRECTORY_LIST_COMMANDS(Session& session, const DirListKeySource& keys);

// CONFIRM_DIR_ENTRIES: until Esc, Enter or Space confirms a row; without WAN exchange texts 461/462. The rows
// confirmed.
int CONFIRM_DIR_ENTRIES(Session& session, const DirListKeySource& keys);

}  // namespace mrv
