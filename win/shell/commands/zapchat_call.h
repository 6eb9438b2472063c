// The windowed client's chat: command 24 (and the daily view's chat button) places a call to a user picked
// alone (the picker's mode 3); the news of a waiting call answers it. Both run the chat accessory's window.
#pragma once

#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr int kPickOneUser = 3;

// mode 1 places a call, mode 0 answers one.
void run_client_chat(ClientShell& client, int mode);
// A call placed to this user (the phone-message pad's chat button), not picked.
void call_user_to_chat(ClientShell& client, int user);

}  // namespace mrv::shell
