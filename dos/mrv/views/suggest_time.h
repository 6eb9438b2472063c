// Suggest Time and Group Appts of the appointments menu: both start with the people and resource pick lists.
// Suggest Time asks for a window of dates and times and a length, lets the engine's free-time search propose the
// first time at which every one chosen is free, steps through further proposals and, at Ins, hands the one taken
// to the appointment screen. Group Appts shows the group graph of the chosen members.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/base/user_set.h"
#include "store/dates/dos_date.h"
#include "store/schedule/free_time.h"

namespace mrv::dos::ui {

// The form's values while it is open.
struct SuggestForm {
  DosDate start_date{}, end_date{};
  HourMinute start_time = make_hour_minute(9, 0), end_time = make_hour_minute(17, 0);
  HourMinute duration = make_hour_minute(0, 30);  // hours and minutes
  bool weekends = false;
};

// SUGGEST_TIME and GROUP_APPOINTMENTS: the menu's actions.
void SUGGEST_TIME(Client& client);
void GROUP_APPOINTMENTS(Client& client);

// The form itself over a chosen selection; true when a proposal was taken (the entry preset, A C typed ahead).
bool RUN_SUGGEST_FORM(Client& client, const UserSet& selection);

// BUILD_USERS_BUSY_MAP and BUILD_GROUP_BUSY_MAP: one day's busy map of the users of a set (with their
// non-working hours), the group form with the members of every group of the set.
SlotMap BUILD_USERS_BUSY_MAP(Client& client, const UserSet& set, const DosDate& date);
SlotMap BUILD_GROUP_BUSY_MAP(Client& client, const UserSet& set, const DosDate& date);

}  // namespace mrv::dos::ui
