/*
 * Compares the loaded header's level code with the newest level and, for an older one from 2 up,
 * rebuilds the directory indexes before storing the new level; the interactive loading puts the
 * wait and key lines around this.
 */
#include "dos/mrv/startup/data_level.h"

#include <optional>

#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "store/users/system_header.h"
#include "store/maintenance/directory_rebuild.h"
#include "store/users/header_writers.h"

namespace mrv::dos::mrv_client {

DataLevelResult bring_data_level_up(ui::Client& client) {
  Session& session = client.session;
  const int level = session.directory.header.level_code;
  if (level > kNewestDataLevel) return DataLevelResult::kNewer;
  if (level < 2 || level == kNewestDataLevel) return DataLevelResult::kCurrent;
  ui::SHOW_UPDATING_DATA(client);
  REBUILD_DIRECTORY_INDEXES(session);
  // Stored after the rebuild: if that does not finish, the header keeps its old level and the next
  // start rebuilds again.
  SET_INSTALLED_RANGE(session, std::nullopt, kNewestDataLevel);
  ui::REDRAW_MAIN_SCREEN(client);  // the wait lines gone from row 24
  return DataLevelResult::kUpgraded;
}

DataLevelResult load_installation(ui::Client& client) {
  ui::SHOW_UPDATING_DATA(client);
  LOAD_SYSTEM_HEADER(client.session);
  const DataLevelResult result = bring_data_level_up(client);
  ui::DRAW_KEY_LINE(client);
  return result;
}

}  // namespace mrv::dos::mrv_client
