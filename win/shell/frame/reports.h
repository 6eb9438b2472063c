// Print (Reports): the report options run modally over the active window, with what they ask of the client:
// the views' date, the member picker for a report's people, a typed date for the Month button until the date
// picker exists, the navigator told the views' date after Cancel, and the views reloaded after a run.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

void print_reports(ClientShell& client, win::HWND owner);

}  // namespace mrv::shell
