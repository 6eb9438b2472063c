// RUN_SESSION's way in, before the menus: the WAN settings taken; data that wait for the manager's purge hand
// the run to the system manager, who goes to his menus (their door asks his password); a user passes the entry check (the log-on password, three tries), unless a guest start code over
// the notifier's verified link identified him already; once logged on his groups are loaded and the mail
// gateway's files for him taken in; then a one-shot start mode (/E) runs instead of the menus. A user the
// network named is asked his password too, as the windowed client does.
#pragma once

#include "dos/mrv/startup/run_state.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

inline constexpr int kPurgeLevel = 1;

enum class Entry { kMenus, kEnded };

// kEnded with run.exit_code set when the session ends before the menus.
Entry enter_session(ui::Client& client, ClientRun& run);

}  // namespace mrv::dos::mrv_client
