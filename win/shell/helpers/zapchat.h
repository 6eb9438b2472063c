// Answering an incoming chat call at once, for a user who allows incoming chats and whose settings are set up,
// when a call is flagged in his activity and the message is not one of the activity messages themselves.
#pragma once

#include <cstdint>

#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

// True when the chat was answered (RUN_ZAPCHAT_DLG (0) through the shell's hook).
bool CHECK_INCOMING_ZAPCHAT(Shell& shell, std::uint16_t activity_flags, win::UINT message);

}  // namespace mrv::shell
