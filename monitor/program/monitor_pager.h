// The first user's pager as the poll uses it: a page is queued (built-in pager) or handed to the outside paging
// program at once; the queue goes out after every user check and alarm, and at once when a 49th page comes.
#pragma once

#include <string>

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

void page(MonitorState& monitor, const std::string& text);
void send_pages(MonitorState& monitor);
// The first user's pager choices from his settings block: on or off, the masks, kind, pager ID and name.
void load_pager_settings(MonitorState& monitor);

}  // namespace mrv::monitor
