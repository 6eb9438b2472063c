#include "dos/mrv/startup/session_entry.h"

#include <iostream>

#include "dos/mrv/logon.h"
#include "dos/mrv/startup/manager_start.h"
#include "dos/store/wan/wan_start.h"
#include "dos/ui/boxes/message_box.h"
#include "store/mail/gateway_scan.h"
#include "store/users/groups.h"

namespace mrv::dos::mrv_client {
namespace {

constexpr int kStartModeNone = 0;

Entry end_with(ClientRun& run, int code) {
  run.exit_code = code;
  return Entry::kEnded;
}

// A start mode: 9 and 10 run nothing; the others' screens and transfers are not part of this client yet.
Entry run_start_mode(ClientRun& run) {
  const int mode = run.switches.start_mode;
  if (mode == 9 || mode == 10) return end_with(run, 0);
  std::cerr << "mrv: start mode " << mode << " (/E) is not available in this client yet\n";
  return end_with(run, kRefusedExitCode);
}

}  // namespace

Entry enter_session(ui::Client& client, ClientRun& run) {
  Session& session = client.session;
  TAKE_WAN_CONFIG(client.files, false);
  if (session.directory.header.level_code == kPurgeLevel && session.client.current_user != SYSMANAGER) {
    ui::SHOW_MESSAGE_BOX(client, " Sysmanager must run Date Range Purge before this version of Marovane can ",
                         " be used. It will take a few minutes. Force Re-Boot of Users after purge! ",
                         client.colours.message);
    START_AS_MANAGER(client);
  }
  // The system manager goes to his menus, whose door asks his password.
  if (session.client.current_user == SYSMANAGER) {
    session.client.logon_user = SYSMANAGER;
    LOAD_GROUP_TABLE(session, 0, true);
    return Entry::kMenus;
  }

  rt::Runtime& rt = client.rt;
  const std::uint16_t shared = rt::notifier_flags(rt, run.link);
  const bool called_up = run.link.started_by_notifier;
  if (run.identified) {
    session.client.guest_access = run.guest;
    session.client.guest_rights = run.guest_rights;
  } else if (called_up && !(shared & (rt::kFlagPasswordAtFirstCall | rt::kFlagPasswordEveryCall))) {
    // Called up again for a user who proved himself before: as he did then, the owner or a guest.
    session.client.guest_access = (shared & rt::kFlagGuestRights) != 0;
  } else {
    const LogonResult logon = CHECK_LOGON_PASSWORD(client, session.client.current_user, run.switches.password);
    if (logon == LogonResult::kRefused) {
      std::cerr << "mrv: the password was not accepted\n";
      return end_with(run, kRefusedExitCode);
    }
    session.client.guest_access = logon == LogonResult::kGuest;
    if (called_up) {
      const std::uint16_t first = run.switches.start_mode == kStartModeNone ? rt::kFlagPasswordAtFirstCall : 0;
      if (logon == LogonResult::kGuest)
        rt::change_notifier_flags(rt, run.link, rt::kFlagGuestRights, first);
      else
        rt::change_notifier_flags(rt, run.link, 0, static_cast<std::uint16_t>(first | rt::kFlagGuestRights));
    }
  }
  // Logged on: his groups, and what the mail gateway left for him (only now, after his password).
  session.client.logon_user = session.client.current_user;
  LOAD_GROUP_TABLE(session, session.client.current_user);
  SCAN_GATEWAY(session, {.server = true});
  if (run.switches.start_mode != kStartModeNone) return run_start_mode(run);
  return Entry::kMenus;
}

}  // namespace mrv::dos::mrv_client
