/*
 * Runs TEAMLST.EXE on the data directory, redraws the screen and imports the names file, with
 * progress shown in the preparing box.
 */
#include "dos/mrv/manager/team_list.h"

#include <string>

#include "dos/mrv/maintenance/small_routines.h"
#include "dos/store/netnames/network_names.h"
#include "dos/store/programs/swapped_run.h"
#include "dos/store/wan/exchange_cycle.h"
#include "dos/ui/boxes/preparing_box.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/screen/main_screen.h"
#include "platform/dos/vpc/dos_paths.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"

namespace mrv::dos::ui {

void RUN_TEAM_LIST_PROGRAM(Client& client, bool delete_afterwards) {
  Session& session = client.session;
  std::string program = GET_PROGRAM_DIRECTORY(client);
  // Drops a closing backslash, so that "C:\" does not give two in the path.
  if (!program.empty() && program.back() == '\\') program.pop_back();
  program += "\\TEAMLST.EXE";
  std::string data = vpc::with_dos_paths(client.rt.machine, session.data_directory);
  // A DOS command tail ends with a carriage return.
  const std::string tail = "  /F" + data + "  \r";
  const std::int32_t code = RUN_PROGRAM_SWAPPED(client.files, program, tail);
  REDRAW_MAIN_SCREEN(client);  // the program wrote over the client's screen
  if (code < 0) SHOW_MESSAGE(client, std::string(program_run_error_text(code)).c_str(), program.c_str(), client.colours.message);
  NetworkNamesImport options;
  // Set when the box is drawn and read for each user shown, so the box has to come first. Both
  // callbacks refer to this local variable.
  int column = 0;
  options.show_box = [&] { column = SHOW_PREPARING_USER_BOX(client); };
  options.show_user = [&](int count, std::string_view name) { SHOW_PREPARING_USER(client, column, count, name); };
  IMPORT_NETWORK_NAMES(client.files, options);
  // Comes after the import, which reads this file.
  if (delete_afterwards) dosfs::remove(BUILD_DATA_PATH(session, kNetNames, 0));
}

}  // namespace mrv::dos::ui
