// The appointment graphs: busy time as bars of quarter hours over a twelve-hour window that follows the time
// cursor. The group form shows the seven days of the current week, each the combined busy time of every graphed
// person, resource and pool (and the published availability of remote members), with the graphed names below;
// the individual form shows one member a row for the current date and lists the cursor member's appointments
// below. Ins books at the cursor, "." marks a range to book; the booking is handed to the appointment screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/ui/client/client.h"
#include "store/base/slot_map.h"
#include "store/base/user_set.h"

namespace mrv::dos::ui {

// A bar of the graph: " - " when busy before the window, 49 quarter hours from the start hour (219 busy, 250 on
// an hour's first quarter with the hour marks, inside [start, end) 8 busy and 4 free; cells past 24:00 blank),
// " + " when busy after it. No range: start >= end (minutes of the day).
std::string graph_bar_text(const SlotMap& busy, int start_hour, bool hour_marks, int range_start, int range_end);

// The graphed members of a selection: its people, resources and pools in the name list's order (other groups
// do not count).
std::vector<int> graph_members(Session& session, const UserSet& selection);

// RUN_APPOINTMENT_GRAPH: the graph of the selection (F8 and F9 change it); the key it ended with: Esc (283), F3
// (from the views), a letter (from the views), or after a booking "A" (from the views) or 27 (from the menu)
// with the pending appointment set.
std::uint16_t RUN_APPOINTMENT_GRAPH(Client& client, UserSet& selection, bool from_views);
// RUN_GROUP_GRAPH: the menu's graph, the pick lists' modes kept and put back.
std::uint16_t RUN_GROUP_GRAPH(Client& client, UserSet& selection);
// RUN_OWN_GRAPH: the personal views' week: the current user alone.
std::uint16_t RUN_OWN_GRAPH(Client& client);

}  // namespace mrv::dos::ui
