// The monitor's side of a chat: it only answers. The pass has taken the chat bit; the answer opens the chat
// window over the call waiting in the data directory's \T, announced by the "MrvZapchat" sound (four beeps
// without sounds).
#pragma once

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

void answer_chat(MonitorState& monitor);

}  // namespace mrv::monitor
