// The WAN settings box that the manager's WAN Configuration menu shows while its items are highlighted: this
// server's name, its gateway name and its time zone, as the start-up took them from wancfg.dat. Each line is
// cut at the box's edge.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr int kWanBoxLeft = 16, kWanBoxTop = 15, kWanBoxWidth = 41, kWanBoxHeight = 8;

// SHOW_WAN_CONFIG: the work area cleared and the box drawn; it returns at once.
void SHOW_WAN_CONFIG(Client& client);

}  // namespace mrv::dos::ui
