// The run state of one start of the client, in one object that the start-up steps and RUN_SESSION share: the
// command line as read (its password in a wiped buffer, as is a batch run's manager password), the data
// directories, how the user was identified, the network's answers, the notifier's link, the start and batch
// modes and the exit code. Who works is the engine session's current and logged-on user; the system manager's
// pseudo-account is SYSMANAGER.
#pragma once

#include <cstdint>
#include <string>

#include "dos/mrv/switches.h"
#include "dos/runtime/notifier/notifier_client.h"
#include "dos/store/wan/exchange_cycle.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

inline constexpr int SYSMANAGER = ui::kSystemManager;
inline constexpr const char* kSysManagerName = "SYSMANAGER";

// Every refusal of the start ends the program with this code and a line on standard error.
inline constexpr int kRefusedExitCode = 1;

struct ClientRun {
  Switches switches;
  DataDirectories directories;
  bool standalone = true;            // every start is on its own until the notifier's pop-up exists
  bool identified = false;           // a guest start code over the notifier's verified link: no password
  bool identified_by_network = false;
  std::uint16_t guest_rights = 0xFFFF;
  bool guest = false;
  std::uint16_t connection = 0;      // the NetWare connection, 0 without the shell
  std::uint16_t local_drives = 2;
  std::string vines_name;            // the VINES log-in name, empty without VINES
  rt::FarPtr work{};                 // the client's 512 paragraphs
  rt::NotifierClientLink link;
  ProgramRunner gateway_program;     // the cycle's RELAYX runs; none: run swapped (tests record them)
  ClearPassword manager_password;    // a batch run's proof, from its inherited descriptor
  int exit_code = 0;
};

}  // namespace mrv::dos::mrv_client
