// The manager's runs over the whole directory: marking entries for the exchange, pruning the users that the
// last exchange did not list (an exchange marks every entry it still finds with 0x0040, so an entry without the
// mark is the one no longer listed), turning entries of this server's peers into users, and adopting one
// entry as a user or giving him up again. Each run holds the directory's lock for its walk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/base/session.h"

namespace mrv {

inline constexpr int kLocalAndGatewaySelection = 2051;  // local users' entries and the gateway's address entries

// MARK_DIR_ENTRIES_FOR_WAN: without a selection mode every entry gets 0x0040 (set) or loses it; with one, the
// selected entries in use get 0x0080 and join the entry chain (set), or lose 0x0080. The entries handled.
int MARK_DIR_ENTRIES_FOR_WAN(Session& session, bool set, int selection_mode = 0);

struct MarkEntryOptions {
  bool also_clear_free = false;             // clearing also clears 0x0001
  std::optional<std::string> display_name;  // put into the display name
  std::uint16_t extra_bits = 0;
};
// MARK_DIR_ENTRY_FOR_WAN: one entry's 0x0040 set or cleared.
void MARK_DIR_ENTRY_FOR_WAN(Session& session, std::uint32_t id, bool set, const MarkEntryOptions& options = {});

// PRUNE_UNLISTED_USERS: every entry in use without the exchange's mark (and not a mail address or locked out):
// one without a user is flagged free (its key stays); an active person is deactivated when the manager answers
// "Y" to his name and " Y/[N]" (or at once with `answer_yes`). Cancel ends the run. The users deactivated.
int PRUNE_UNLISTED_USERS(Session& session, bool answer_yes = false);

// CREATE_USERS_FROM_DIRECTORY: every peer entry without a user whose first address names the gateway becomes a
// user of its name (unless that name is a user already), the entry linked to him. The users made.
int CREATE_USERS_FROM_DIRECTORY(Session& session);

// ADOPT_DIR_ENTRY: the entry made a user (select) with the entry linked to him, or given up again (its user
// and local mark cleared); either way it takes the gateway name and its name key the local mark as selected.
// The user made, 0 otherwise.
int ADOPT_DIR_ENTRY(Session& session, std::uint32_t id, bool select);

}  // namespace mrv
