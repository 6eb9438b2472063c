// The client's own state that the engine reads and changes: whose book is open, who logged on and whether as a
// guest, the current item kind and date, who acts for the owner, the manager's holiday mode, and whether the user
// has a quick alarm set.
#pragma once

#include <cstdint>
#include <string>

#include "store/books/book_format.h"
#include "store/dates/dos_date.h"

namespace mrv {

constexpr int kNoUser = -1;  // no user logged on

struct ClientState {
  int current_user = kNoUser;  // CurrentUser: whose book is open
  int logon_user = kNoUser;    // LogonUser
  bool guest_access = false;   // GuestAccess: the book is held with its guest password
  std::uint16_t guest_rights = 0;  // GuestRights: the AccessRights word that limits such a guest
  int acting_user = 0;  // ActingUser: who really works while current_user holds the owner of an item, 0 = none
  std::string logon_name;  // the name the user logged on with, when known
  int item_kind = kAppointments;  // ItemKind
  DosDate selected_date{};     // SelectedDate
  bool holiday_mode = false;   // HolidayMode: the system manager's system-wide mode
  bool manager_proved = false;  // the System Manager's password was given in this session
  int user_being_created = 0;  // the number ADD_USER is making files for
  bool quick_alarm_set = false;  // QuickAlarmSet
  bool item_access_test = false;  // ItemAccessTest: items shown may be other people's, test their privacy
};

// ItemAccessTest on for its lifetime (a view of another person's book, a report, a print), put back however
// the run ends.
class ItemAccessTestScope {
 public:
  explicit ItemAccessTestScope(ClientState& client, bool on = true)
      : client_(client), former_(client.item_access_test) {
    client.item_access_test = on;
  }
  ~ItemAccessTestScope() { client_.item_access_test = former_; }
  ItemAccessTestScope(const ItemAccessTestScope&) = delete;
  ItemAccessTestScope& operator=(const ItemAccessTestScope&) = delete;

 private:
  ClientState& client_;
  bool former_;
};

// Turns the manager's holiday mode on for its lifetime, for the runs that work on system-wide groups and lists,
// and puts the former value back however the run ends.
class HolidayModeScope {
 public:
  explicit HolidayModeScope(ClientState& client) : client_(client), former_(client.holiday_mode) {
    client.holiday_mode = true;
  }
  ~HolidayModeScope() { client_.holiday_mode = former_; }
  HolidayModeScope(const HolidayModeScope&) = delete;
  HolidayModeScope& operator=(const HolidayModeScope&) = delete;

  bool former() const { return former_; }

 private:
  ClientState& client_;
  bool former_;
};

// ItemKind set for its lifetime (a report run of one kind), the former kind put back however the run ends.
class ItemKindScope {
 public:
  ItemKindScope(ClientState& client, int kind) : client_(client), former_(client.item_kind) { client.item_kind = kind; }
  ~ItemKindScope() { client_.item_kind = former_; }
  ItemKindScope(const ItemKindScope&) = delete;
  ItemKindScope& operator=(const ItemKindScope&) = delete;

 private:
  ClientState& client_;
  int former_;
};

}  // namespace mrv
