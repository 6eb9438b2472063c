// The box of the runs that work through the users one by one (the post-office user import, the purge of all
// users): " Wait, now preparing user: " in a framed box 40 wide and 3 high at column 20, row 17, white on red
// unless the resident notifier's pop-up gives the message colours. The caller writes the name after it.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// SHOW_PREPARING_USER_BOX: the column after the text, on row 18.
int SHOW_PREPARING_USER_BOX(Client& client);

// The running count and the name written after the text, to the box's edge.
void SHOW_PREPARING_USER(Client& client, int column, int count, std::string_view name);

}  // namespace mrv::dos::ui
