// The client's own state that the engine reads and changes: whose book is open, who logged on, the current item
// kind and date, the manager's holiday mode, and whether the user has a quick alarm set.
#pragma once

#include <cstdint>

#include "store/book_format.h"
#include "store/dos_date.h"

namespace mrv {

constexpr int kNoUser = -1;  // no user logged on

struct ClientState {
  int current_user = kNoUser;  // CurrentUser: whose book is open
  int logon_user = kNoUser;    // LogonUser
  int item_kind = kAppointments;  // ItemKind
  DosDate selected_date{};     // SelectedDate
  bool holiday_mode = false;   // HolidayMode: the system manager's system-wide mode
  int user_being_created = 0;  // the number ADD_USER is making files for
  bool quick_alarm_set = false;  // QuickAlarmSet
};

}  // namespace mrv
