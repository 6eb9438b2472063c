/*
 * Carries out one maintenance job chosen by its mode number and reports the outcome through an
 * exit code and standard error. run_batch_start takes the password, sets up the screen and the
 * system data and settles which user the job is for; RUN_BATCH_MODE then checks the proof a mode
 * may need and dispatches it. Small helpers check the switches before they call the store
 * routines. Refusals and failures are recorded in the ClientRun by refuse, while the returned bool
 * says something else: whether mode 2 found activity.
 */
#include "dos/mrv/startup/batch_start.h"

#include <iostream>
#include <string>

#include "dos/mrv/maintenance/date_runs.h"
#include "dos/mrv/maintenance/small_routines.h"
#include "dos/store/batch/all_users_purge.h"
#include "dos/store/batch/manager_proof.h"
#include "dos/store/batch/sync_all_users.h"
#include "dos/store/maintenance/compact_user_books.h"
#include "dos/store/maintenance/directory_indexes.h"
#include "dos/store/wan/exchange_cycle.h"
#include "dos/store/wan/in_scan.h"
#include "dos/store/wan/post_user_import.h"
#include "dos/store/wan/wan_start.h"
#include "dos/ui/boxes/preparing_box.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/screen/colour_scheme.h"
#include "dos/ui/screen/main_screen.h"
#include "platform/common/inherited_password.h"
#include "store/base/kept_value.h"
#include "store/books/book_format.h"
#include "store/books/busy_map.h"
#include "store/books/day_purge.h"
#include "store/directory/departments.h"
#include "store/mail/gateway_scan.h"
#include "store/maintenance/book_runs.h"
#include "store/maintenance/dir_maintenance.h"
#include "store/maintenance/transfer_file.h"
#include "store/maintenance/user_maintenance.h"
#include "store/schedule/avail_update.h"
#include "store/users/accounts.h"
#include "store/users/activity_queue.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"

namespace mrv::dos::mrv_client {
namespace {

// These are plain numbers, not flags to combine: 66 or 513 is a mode of its own, and the dispatch
// compares for equality. It also takes modes whose names are declared elsewhere, such as the ui::
// ones.
enum BatchMode : int {
  kUpgradeLevel = 1,
  kLookForActivity = 2,
  kExchangeCycle = 4,
  kImportingCycle = 8,
  kRebuildIndexes = 16,
  kPurgeByMonths = 32,
  kUsersFromDirectory = 66,
  kImportInDirectory = 128,
  kRebuildBusyMaps = 256,
  kCompactBooks = 512,
  kRemoveDuplicates = 513,
  kKeepFirstDuplicate = 514,
  kDropOldestMonth = 518,
  kSyncDepartments = 1024,
  kRepublishAll = 2048,
  kRepublishUser = 2049,
  kMarkDirFirst = 2050,
  kMarkDirLast = 2052,
  kReactivateUser = 4096,
  kReactivateSecondUser = 4097,
  kResendToQueues = 8192,
  kReplaceGuest = 8193,
  kResendToQueuesNoFlag = 8194,
};
constexpr std::uint16_t kGatewaySyncAll = 0x40;
constexpr int kBatchColourSet = 5;
constexpr int kLastUser = 1200;

// The one line a run leaves on standard error when it is refused or fails.
void refuse(ClientRun& run, const std::string& why) {
  // This records the refusal but stops nothing; the caller has to return or break itself. Callers
  // are arranged to reach it at most once per run, so that a single reason is printed.
  std::cerr << "mrv: batch mode " << run.switches.batch_mode << ": " << why << '\n';
  run.exit_code = kRefusedExitCode;
}

bool user_in_use(const Session& session, int user) {
  // The range is tested first, so a number outside 1 to 1200, such as a switch left at 0, is never
  // looked up.
  return user >= 1 && user <= kLastUser && IS_NUMBER_IN_USE(session, user);
}

// The per-user modes work on the /U user; the system manager has no books.
bool current_user_given(Session& session, ClientRun& run) {
  if (user_in_use(session, session.client.current_user)) return true;
  // The refusal is already made here, so callers just skip their work on false and add no message
  // of their own.
  refuse(run, "this mode works on one user's books: name him with /U");
  return false;
}

int import_post_users(ui::Client& client, const ClientRun& run) {
  PostUserImport options;
  options.batch_mode = run.switches.batch_mode;
  options.prune_yes = run.switches.prune_yes;
  int column = 0;
  // The box's column is stored by the first callback and used by the second, through a local
  // captured by reference. Both callbacks are therefore valid only while IMPORT_POST_USERS runs.
  options.show_box = [&] { column = ui::SHOW_PREPARING_USER_BOX(client); };
  options.show_user = [&](int count, std::string_view name) { ui::SHOW_PREPARING_USER(client, column, count, name); };
  return IMPORT_POST_USERS(client.files, options);
}

// Modes 4 and 8: one WAN exchange cycle (after the laptop synchronisation of every user with /G digit 0x40, or
// only that with exactly 0x40); a failed program run, an unreadable incoming file or an availability file that
// did not reach every server ends the run with 1.
void run_exchange_cycle(ui::Client& client, ClientRun& run) {
  const auto gateway = static_cast<std::uint16_t>(run.switches.gateway);
  // The digit is tested as a bit here and as the whole value below: 0x41 synchronises and then
  // goes on to the exchange with 0x41 as its options, while 0x40 stops after the synchronisation.
  if (gateway & kGatewaySyncAll) SYNC_IN_ALL_USERS(client.session);
  if (gateway == kGatewaySyncAll) return;
  ExchangeCycle cycle;
  cycle.batch_mode = run.switches.batch_mode;
  cycle.gateway_options = gateway;
  cycle.program_directory = ui::GET_PROGRAM_DIRECTORY(client);
  cycle.run_program = run.gateway_program;
  cycle.show_error = [&client](std::string_view text, std::string_view path) {
    // Details of an error go to the batch log; standard error gets the one summary line below,
    // however many errors there were.
    client.batch_log << text << '\n' << path << '\n';
  };
  cycle.redraw_main_screen = [&client] { client.view.redraw_pending = true; };
  if (RUN_WAN_EXCHANGE_CYCLE(client.files, cycle).failed) refuse(run, "the exchange cycle had failures (see the log)");
}

// Mode 128: \in imported for the /U user, else as the server (the system manager has no books); a file that
// could not be opened, or one refused into BAD, ends the run with 1.
void import_in_directory(ui::Client& client, ClientRun& run) {
  Session& session = client.session;
  const int user = session.client.current_user;
  bool refused = false;
  const auto redraw = [&client] { client.view.redraw_pending = true; };
  // logged_imports gets refused by reference and can set it during the scan, so it is read only
  // after the call. A result of 0 is tested first and wins when both happened. User 0 stands for
  // the server.
  if (SCAN_IN_DIRECTORY(client.files, user_in_use(session, user) ? user : 0, logged_imports(client.files, refused),
                        redraw) == 0)
    refuse(run, "a file of the \\in directory could not be opened");
  else if (refused)
    refuse(run, "a file of the \\in directory went to BAD (see the log)");
}

void purge_by_months(ui::Client& client, ClientRun& run) {
  const int months = run.switches.number;
  // Checked before the progress box or any data is touched; a missing or zero /Q must not become a
  // cut-off at the current month.
  if (months < 1 || months > 128) return refuse(run, "/Q must give 1 to 128 months");
  int column = 0;
  PurgeProgress progress;
  progress.show_box = [&] { column = ui::SHOW_PREPARING_USER_BOX(client); };
  progress.show_user = [&](int user) { ui::SHOW_PREPARING_USER(client, column, user, {}); };
  switch (PURGE_BEFORE_MONTHS(client.files, months, ui::client_today(client), progress)) {
    case PurgeResult::kPurged: break;
    // Having nothing to purge is no failure: it prints a line but does not go through refuse, so
    // the exit code is left alone.
    case PurgeResult::kNothingToDo: std::cerr << "mrv: batch mode 32: nothing lies before the cut-off\n"; break;
    case PurgeResult::kMissingFiles: refuse(run, "users with missing files: nothing was purged (see the log)"); break;
  }
}

// Mode 518: the oldest month's days emptied in each of the user's books. They are not moved down: the range
// stays where it is, and every later entry keeps its date.
void drop_oldest_month(Session& session, int user) {
  // The cut-off is the first day of the month after the range's start, so a start of 15 March
  // gives 1 April and the rest of March goes.
  DosDate next_month = session.range.start;
  next_month.day = 1;
  next_month.month = static_cast<std::uint8_t>(next_month.month == 12 ? 1 : next_month.month + 1);
  // Tests the month already advanced: December has become 1 and takes the year along, so December
  // 1993 gives January 1994, while November gives 12 and keeps its year.
  if (next_month.month == 1) next_month.year = static_cast<std::uint16_t>(next_month.year + 1);
  for (int kind : {kAppointments, kTasks, kENotes}) {
    // PURGE_DAYS_BEFORE takes no kind as an argument; the kind goes to it through the session, set
    // for one pass of the loop.
    const KeptValue<int> in_kind(session.client.item_kind, kind);
    PURGE_DAYS_BEFORE(session, user, next_month, session.range.start);
  }
}

void reactivate(Session& session, int user) {
  // The change is a toggle, so the state is tested first and a user who is already active is left
  // alone.
  if (IS_INACTIVE_USER(session, user)) TOGGLE_USER_INACTIVE(session, user, false);
}

// Modes 515 to 517 ask a date and the manager's F3: they run only with /K, where he answers at the keyboard.
void run_attended(ui::Client& client, ClientRun& run) {
  if (!run.switches.prune_yes) return refuse(run, "this mode asks its date and F3 at the keyboard: start it with /K");
  // The batch flag is held off while these modes run, because they talk to someone at the
  // keyboard.
  const KeptValue<bool> attended(client.run.batch, false);
  const int mode = run.switches.batch_mode;
  if (mode == ui::kKillDate) {
    if (current_user_given(client.session, run))
      ui::KILL_DATE_DATA(client, static_cast<std::uint16_t>(run.switches.number));
  } else if (mode == ui::kSkewAllUsers || current_user_given(client.session, run)) {
    // Reached without a user check for the mode that skews all users; the other one needs a /U
    // user in use, and without one current_user_given has already refused.
    ui::SKEW_ALL_DATES(client, mode);
  }
}

void replace_guest(Session& session, ClientRun& run) {
  const int old_user = run.switches.number, new_user = run.switches.second_user;
  // With /Q 12 /S 30, guest 12 is replaced by 30. Both numbers must be in use, and equal ones are
  // refused before all the books are gone through.
  if (!user_in_use(session, old_user) || !user_in_use(session, new_user) || old_user == new_user)
    return refuse(run, "/Q and /S must name two users in use");
  REPLACE_GUEST_IN_ALL_BOOKS(session, old_user, new_user);
}

}  // namespace

bool RUN_BATCH_MODE(ui::Client& client, ClientRun& run) {
  Session& session = client.session;
  const int mode = run.switches.batch_mode;
  const int user = session.client.current_user;
  // The proof comes before the dispatch, so a refused mode has changed no data.
  if (batch_mode_needs_proof(mode)) {
    // The system manager is passed as 0, meaning that no user was named whose own password could
    // count.
    const int named = user == SYSMANAGER ? 0 : user;
    // Used only to word the refusals: for these modes they mention that the /U user's own password
    // would do as well.
    const bool own_books = batch_mode_on_own_books(mode);
    switch (HAS_BATCH_PROOF(session, mode, named, run.manager_password)) {
      case ManagerProof::kProven: break;
      case ManagerProof::kMissing:
        refuse(run, std::string("the system manager's marker file is needed for this mode, or ") +
                        (own_books ? "his password or the /U user's own on " : "his password on ") +
                        kBatchPasswordVariable);
        return false;
      case ManagerProof::kWrongPassword:
        refuse(run, std::string("the password on ") + kBatchPasswordVariable +
                        (own_books ? " is neither the system manager's nor the /U user's own" :
                                     " is not the system manager's"));
        return false;
    }
  }
  COUNT_USERS(session);
  switch (mode) {
    case kUpgradeLevel: UPGRADE_DATA_LEVEL(session); break;
    // The one mode that can return true. Without a /U user in use it gives false and looks for
    // nothing.
    case kLookForActivity: return user_in_use(session, user) && HAS_ANY_ACTIVITY(session, user);
    case kExchangeCycle:
    case kImportingCycle: run_exchange_cycle(client, run); break;
    case kRebuildIndexes: REBUILD_INDEXES_BATCH(session); break;
    case kPurgeByMonths: purge_by_months(client, run); break;
    case kImportPostUsers:
    case kImportPostUsersRebuild:
      // The indexes are rebuilt only when the import returns 1. The two post-user modes further
      // down run the same import and ignore its result.
      if (import_post_users(client, run) == 1) REBUILD_INDEXES_BATCH(session);
      break;
    case kUsersFromDirectory: CREATE_USERS_FROM_DIRECTORY(session); break;
    case kImportInDirectory: import_in_directory(client, run); break;
    case kRebuildBusyMaps:
      if (current_user_given(session, run)) REBUILD_BUSY_MAPS(session, user);
      break;
    case kCompactBooks:
      // The order of the tests keeps it to one message: without a valid user the compaction is not
      // tried, and its own refusal is not added.
      if (current_user_given(session, run) && !COMPACT_USER_BOOKS(client.files, user))
        refuse(run, "the user's books could not be compacted");
      break;
    case kRemoveDuplicates:
    // Both modes share one routine, which gets the mode number to tell them apart.
    case kKeepFirstDuplicate: REMOVE_DUPLICATE_SYSTEM_ITEMS(session, mode); break;
    case ui::kSkewAllUsers:
    case ui::kSkewCurrentUser:
    case ui::kKillDate: run_attended(client, run); break;
    case kDropOldestMonth:
      if (current_user_given(session, run)) drop_oldest_month(session, user);
      break;
    case kSyncDepartments: SYNC_DEPARTMENT_GROUPS(session); break;
    case kRepublishAll: REPUBLISH_ALL_AVAILABILITY(session); break;
    case kRepublishUser:
      if (current_user_given(session, run)) REPUBLISH_AVAILABILITY(session, user);
      break;
    case kReactivateUser:
      if (current_user_given(session, run)) reactivate(session, user);
      break;
    case kReactivateSecondUser:
      // This mode works on the /S user, so it does not ask for /U. Unlike mode 4096 it also
      // resends to the queues, and does so after the user has been made active.
      if (!user_in_use(session, run.switches.second_user)) {
        refuse(run, "/S must name a user in use");
        break;
      }
      reactivate(session, run.switches.second_user);
      RESEND_TO_OWN_QUEUES(session);
      break;
    case kResendToQueues:
    case kResendToQueuesNoFlag: RESEND_TO_OWN_QUEUES(session); break;
    case kReplaceGuest: replace_guest(session, run); break;
    case kImportPostUsersOnly:
    case kRemovePostUsers: import_post_users(client, run); break;
    default:
      // A range rather than cases, because it also takes 2051, which has no name in the list; the
      // routine gets the exact number.
      if (mode >= kMarkDirFirst && mode <= kMarkDirLast) {
        MARK_DIR_ENTRIES_FOR_WAN(session, true, mode);
        break;
      }
      // A number that matches nothing, such as 3, ends as a refusal and not as a silent success.
      refuse(run, "there is no such batch mode");
      break;
  }
  return false;
}

bool run_batch_start(ui::Client& client, ClientRun& run) {
  Session& session = client.session;
  // Taken at once, whatever the mode: read before the job starts any program, and closed here.
  std::string handed = password_from_descriptor(kBatchPasswordVariable, kMaxPasswordLength);
  // Kept in the run so that RUN_BATCH_MODE can hand it to the proof check once the user is known.
  run.manager_password.take(handed);
  client.run.batch = true;
  client.display.requested_set = kBatchColourSet;
  client.display.blinking_highlights = false;
  ui::SET_COLOUR_SCHEME(client);
  LOAD_SYSTEM_HEADER(session);
  TAKE_WAN_CONFIG(client.files, true);
  const int user = run.switches.name_given ? find_logon_user(session, run.switches.user_name) : 0;
  // A name that is given but not found must stop the job: falling through would run it as the
  // system manager, which is the choice made below when no name is given.
  if (run.switches.name_given && user <= 0) {
    refuse(run, "no user of that name");
    return false;
  }
  session.client.current_user = user > 0 ? user : SYSMANAGER;
  ui::REDRAW_MAIN_SCREEN(client);
  ui::READ_NOW(client);
  const bool interactive = RUN_BATCH_MODE(client, run);
  // The flag is cleared before returning, since a true result means there is something to show and
  // the caller may go on outside batch mode.
  client.run.batch = false;
  return interactive;
}

}  // namespace mrv::dos::mrv_client
