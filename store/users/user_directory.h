// A client's copy of the user directory: the SystemHeader copy and the settings taken from it, the initials
// work copy, the NameTable (one entry per user number, chained in initials-list order), the GroupTable (one
// entry per group number 1201..1360, chained alphabetically) and the merged name list of both.
// It is what the opener asks when no user is logged on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/dates/dos_date.h"
#include "store/users/group_file.h"
#include "store/users/namestr_file.h"
#include "store/users/user_lookup.h"

namespace mrv {

using StoredPassword = std::array<std::uint8_t, kPasswordFieldSize>;  // as it lies in its field

struct NameTableEntry {
  std::uint16_t flags = 0;  // the UserRecord flags, plus run-time selection marks
  std::uint16_t next = 0;   // the next user number in initials-list order, 0 at the end
  std::uint8_t first = 0;   // the first two characters of the name
  std::uint8_t second = 0;
};

struct NameTable {
  std::array<NameTableEntry, 1201> entries{};  // entry n for user n; entry 0 is not used
  int head = 0;  // the first user in initials-list order, 0 = none
};

struct GroupTable {
  std::array<GroupEntry, kGroupTableSize> entries{};  // entry i for group 1201 + i; links are group numbers
  int head = 0;  // the alphabetically first group, 0 = none
};

// The settings a client takes from the header at load.
struct HeaderSettings {
  std::uint8_t reserved_text1[32]{};
  std::uint8_t reserved_text2[32]{};
  std::uint8_t installation[10]{};
  // The manager passwords as stored. Before a header is loaded the built-in default stands for both.
  bool manager_passwords_loaded = false;
  std::string built_in_manager_password = "VUZDEQ";  // a setting; replaced by the header's values at load
  StoredPassword system_manager_password{};
  StoredPassword resource_manager_password{};
  StoredPassword global_password{};
  StoredPassword fourth_password{};
  std::uint16_t runtime_options = 0;  // the run-time options word, from word C unless already set
  bool last_first_order = false;
  bool availability_publishing = false;
  bool in_tray_import = false;
  bool status_line_option = false;
  std::uint16_t options_a = 0;
  bool extended_card_file = false;
  std::uint16_t options_b = 0;
  int default_top_hour = 7;
  std::uint16_t password_flags = 0;
  std::uint16_t new_user_option_bits = 0;
  DosDate previous_range_start{};
  std::string server_name;
  std::string gateway_name;
  std::string wan_text2;
  std::string wan_text3;
  std::string wan_text4;
  bool wan_exchange = false;
  int time_zone_hours = 0;
  std::uint16_t default_access = 0x0226;
};

class UserDirectory : public UserLookup {
 public:
  SystemHeader header{};  // the header copy
  InitialsList initials{};  // the initials work copy
  HeaderSettings settings;
  NameTable names;
  GroupTable groups;
  std::vector<int> name_list;  // users and groups in one alphabetical order
  bool name_list_stale = true;  // NameListStale
  bool own_name_file = true;    // the name file in use is the system's own namestr.dat
  std::uint8_t sender_name[18]{};  // the name that item messages carry as their sender

  bool is_number_in_use(int n) const override;
  bool is_inactive_user(int n) const override;
  bool is_resource(int n) const override;
};

}  // namespace mrv
