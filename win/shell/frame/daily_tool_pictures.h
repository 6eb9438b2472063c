// The pictures of the daily view's tool bar from the shared bitmap set: the weekly and monthly views, the card
// file, phone messages and chat (an accessory switched off has no picture), in or out by the user's state,
// another user, printing, and the new-activity button's picture, which steps while it blinks.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

// The picture of tool button 2801-2809, or none.
win::HBITMAP daily_tool_picture(ClientShell& client, int id);
// Fills the daily view's hooks for its tool bar and its blink.
void fill_daily_tool_pictures(ClientShell& client);

}  // namespace mrv::shell
