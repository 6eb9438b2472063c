#include "dos/mrv/startup/batch_start.h"

#include <iostream>

#include "dos/mrv/maintenance/small_routines.h"
#include "dos/store/wan/exchange_cycle.h"
#include "dos/store/wan/wan_start.h"
#include "dos/store/maintenance/directory_indexes.h"
#include "dos/store/wan/post_user_import.h"
#include "dos/ui/boxes/preparing_box.h"
#include "dos/ui/screen/colour_scheme.h"
#include "dos/ui/screen/main_screen.h"
#include "store/users/name_lookup.h"
#include "store/users/system_header.h"

namespace mrv::dos::mrv_client {
namespace {

constexpr int kRebuildIndexes = 16, kExchangeCycle = 4, kImportingCycle = 8;
constexpr int kBatchColourSet = 5;

int import_post_users(ui::Client& client, const ClientRun& run) {
  PostUserImport options;
  options.batch_mode = run.switches.batch_mode;
  options.prune_yes = run.switches.prune_yes;
  int column = 0;
  options.show_box = [&] { column = ui::SHOW_PREPARING_USER_BOX(client); };
  options.show_user = [&](int count, std::string_view name) { ui::SHOW_PREPARING_USER(client, column, count, name); };
  return IMPORT_POST_USERS(client.files, options);
}

// Modes 4 and 8: one WAN exchange cycle; a failed program run, an unreadable incoming file or an availability
// file that did not reach every server ends the run with 1.
void run_exchange_cycle(ui::Client& client, ClientRun& run) {
  ExchangeCycle cycle;
  cycle.batch_mode = run.switches.batch_mode;
  cycle.gateway_options = static_cast<std::uint16_t>(run.switches.gateway);
  cycle.program_directory = ui::GET_PROGRAM_DIRECTORY(client);
  cycle.show_error = [&client](std::string_view text, std::string_view path) {
    client.batch_log << text << '\n' << path << '\n';
  };
  const CycleOutcome outcome = RUN_WAN_EXCHANGE_CYCLE(client.files, cycle);
  if (outcome.failed) {
    std::cerr << "mrv: batch mode " << cycle.batch_mode << ": the exchange cycle had failures (see the log)\n";
    run.exit_code = kRefusedExitCode;
  }
}

}  // namespace

bool RUN_BATCH_MODE(ui::Client& client, ClientRun& run) {
  Session& session = client.session;
  const int mode = run.switches.batch_mode;
  switch (mode) {
    case kRebuildIndexes:
      REBUILD_INDEXES_BATCH(session);
      return false;
    case kImportPostUsers:
    case kImportPostUsersRebuild:
      if (import_post_users(client, run) == 1) REBUILD_INDEXES_BATCH(session);
      return false;
    case kExchangeCycle:
    case kImportingCycle:
      run_exchange_cycle(client, run);
      return false;
    case kImportPostUsersOnly:
    case kRemovePostUsers:
      import_post_users(client, run);
      return false;
    default:
      std::cerr << "mrv: batch mode " << mode << " (RUN_BATCH_MODE) is not available in this client yet\n";
      run.exit_code = kRefusedExitCode;
      return false;
  }
}

int run_batch_start(ui::Client& client, ClientRun& run) {
  Session& session = client.session;
  client.run.batch = true;
  client.display.requested_set = kBatchColourSet;
  client.display.blinking_highlights = false;
  ui::SET_COLOUR_SCHEME(client);
  LOAD_SYSTEM_HEADER(session);
  TAKE_WAN_CONFIG(client.files, true);
  const int user = run.switches.name_given ? find_logon_user(session, run.switches.user_name) : 0;
  session.client.current_user = user > 0 ? user : SYSMANAGER;
  ui::REDRAW_MAIN_SCREEN(client);
  // No mode this client runs goes on into an interactive start yet (mode 2 will).
  RUN_BATCH_MODE(client, run);
  return run.exit_code;
}

}  // namespace mrv::dos::mrv_client
