// The personal views of the current user: the daily view, the monthly view and the week's graph, run in turn
// by F3 from a view index the client keeps between calls; the key they ended with goes back to the caller, who
// takes a letter as the menu to open next. Also the seams by which the menus' views reach the day view: F3 there,
// and the user browser's look at another user's day.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// RUN_PERSONAL_VIEWS: 0 for Esc and F10 (and for a guest, who may not use them), else the key's character with
// bit 0x20 cleared (A, T, M).
int RUN_PERSONAL_VIEWS(Client& client);

// The daily view of a user the browser shows, under his viewing right: to look at only.
void SHOW_BROWSED_DAY(Client& client);

// Fills the day view's seams: F3, the browser's day.
void install_view_screens(Client& client);

}  // namespace mrv::dos::ui
