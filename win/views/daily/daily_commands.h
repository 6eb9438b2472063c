// The daily view's commands: the item commands of its menus, keys and double clicks, the tool bar's buttons
// that reach the client's other parts (card file, phone messages, chat, in/out, another user, printing), the
// user button, the entries of the count buttons' lists, and the private messages that pick, select, reload
// and answer. Insert adds, Delete deletes, F1 asks for the view's help. Every command gives the focus back to
// the hidden button.
#pragma once

#include "platform/win/core/types.h"
#include "win/views/daily/daily_view.h"

namespace mrv::views {

// False for a message these commands do not take (the view's keys and scrolling take the rest).
bool daily_command_message(DailyViewState& state, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
