#include "dos/mrv/startup/session_entry.h"

#include <iostream>

#include "dos/mrv/accessories/accessory_launch.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/logon.h"
#include "dos/mrv/startup/manager_start.h"
#include "dos/store/wan/in_scan.h"
#include "dos/store/wan/wan_start.h"
#include "dos/ui/boxes/message_box.h"
#include "store/dates/dates.h"
#include "store/exchange/import_incoming.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/maintenance/transfer_file.h"
#include "store/users/name_table.h"
#include "store/users/groups.h"

namespace mrv::dos::mrv_client {
namespace {

constexpr int kStartModeNone = 0;

Entry end_with(ClientRun& run, int code) {
  run.exit_code = code;
  return Entry::kEnded;
}

DosDate today_of(ui::Client& client) {
  return DosDate{client.run.today.day, client.run.today.month, client.run.today.year};
}

// The user's items of `days` days from `first` into his transfer file; false, with a line on standard error,
// when it could not be written (the program then must not take a file left from before).
bool exported(Session& session, int user, const DosDate& first, const DosDate& last, int mode) {
  if (WRITE_TRANSFER_FILE(session, user, first, last)) return true;
  std::cerr << "mrv: start mode " << mode << ": the transfer file of user " << user << " could not be written\n";
  return false;
}
bool export_days(Session& session, int user, DosDate first, int days, int mode) {
  DosDate last = first;
  ADD_DAYS(last, days);
  return exported(session, user, first, last, mode);
}

// False, with a line on standard error, when the import refused the file (a missing one has nothing to import).
bool import_transfer_file(Session& session, int user, int mode) {
  const ImportOutcome out = IMPORT_INCOMING(session, user, BUILD_DATA_PATH(session, kTransferFile, user));
  if (out.result != 0) return true;
  std::cerr << "mrv: start mode " << mode << ": the transfer file of user " << user
            << " was not imported: " << out.fault.value_or("it could not be applied") << '\n';
  return false;
}

// A start mode (/E): one piece of work for the user, then the run ends.
Entry run_start_mode(ui::Client& client, ClientRun& run) {
  Session& session = client.session;
  const int mode = run.switches.start_mode, user = session.client.current_user, days = run.switches.number;
  std::int32_t code = 0;
  switch (mode) {
    case 1: {
      ui::AccessoryLaunch pinkpad;
      pinkpad.program = ui::Accessory::kPinkpad;
      code = ui::RUN_ACCESSORY(client, 0, 0, pinkpad) < 0 ? -1 : 0;
      break;
    }
    case 2: ui::BROWSE_USERS(client, ui::kPeopleMode); break;
    case 3:
    case 5:
      code = -1;
      if (export_days(session, user, today_of(client), days, mode))
        code = ui::RUN_TRANSFER_PROGRAM(client, user, false, mode);
      break;
    case 4:
    case 6:
      code = ui::RUN_TRANSFER_PROGRAM(client, user, false, mode);
      if (code >= 0 && !import_transfer_file(session, user, mode)) code = -1;
      break;
    case 7: code = exported(session, user, session.range.start, GET_RANGE_END(session.range), mode) ? 0 : -1; break;
    case 8: code = import_transfer_file(session, user, mode) ? 0 : -1; break;
    case 9:
    case 10: break;
    case 11:
      for (int n = 1; n <= 1199; ++n) {
        if (!IS_NUMBER_IN_USE(session, n)) continue;
        if (!FILE_EXISTS(BUILD_DATA_PATH(session, kAppointmentBook, n))) continue;
        if (export_days(session, n, session.range.start, days, mode)) ui::RUN_TRANSFER_PROGRAM(client, n, false, mode);
        else code = -1;
      }
      break;
    default:
      std::cerr << "mrv: there is no start mode " << mode << " (/E)\n";
      return end_with(run, kRefusedExitCode);
  }
  return end_with(run, code < 0 ? kRefusedExitCode : 0);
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
  client.run.logon_guest = session.client.guest_access;
  client.run.logon_rights = session.client.guest_rights;
  LOAD_GROUP_TABLE(session, session.client.current_user);
  scan_gateway_logged(client.files);
  if (run.switches.start_mode != kStartModeNone) return run_start_mode(client, run);
  return Entry::kMenus;
}

}  // namespace mrv::dos::mrv_client
