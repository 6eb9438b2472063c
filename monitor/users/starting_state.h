// Each monitored user's state once the menus stand: still a user, his IN status, which notices his personal
// settings allow (chat and the mini monitor), the poll interval the first user's settings give when he takes no
// chat calls, and the first look at his news, which takes nothing. Today's items, which set the next alarm, are
// scanned through a seam that the mini monitor fills.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "monitor/users/monitored_users.h"

namespace mrv::monitor {

struct StartingState {
  std::string failure;     // empty: every user is still there
  long poll_interval = 0;  // milliseconds; 0: keep the default
};

// user_file names the file in the failure text (the single user's command line has none).
StartingState set_starting_state(MonitorFiles& files, std::vector<MonitoredUser>& users, const std::string& user_file,
                                 const std::function<void(MonitoredUser&)>& scan_today = {});

}  // namespace mrv::monitor
