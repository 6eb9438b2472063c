// The run step of an import or export: the current entry carried out. An export first has the engine write
// the user's export transfer file for the range, then turns it into the outside form; an import first turns
// the outside data into the import work file, then has the engine import that file (in the organiser's mode)
// and deletes it. A synchronisation does both, the import last. The client gives what it shows and starts
// (status field, messages, cursor, WIN.INI, WinExec) as hooks; without a hook nothing is shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/base/session.h"
#include "store/dates/dos_date.h"
#include "win/accessories/xferon/xferon_settings.h"

namespace mrv::xferon {

struct XferonHooks {
  std::function<void(std::string_view)> status;   // the dialog's status field
  std::function<void(std::string_view)> message;  // the transfer's message hook: a step's failure
  std::function<void(bool)> wait_cursor;          // on, then off at the end
  std::function<std::string(const char* key)> read_ilwin;                      // WIN.INI [ILWIN]
  std::function<void(const char* key, const std::string& value)> write_ilwin;  // WIN.INI [ILWIN]
  std::function<unsigned(const std::string& command)> win_exec;                // WinExec, shown normally
  std::function<void(int milliseconds)> pause;  // the organiser link's pauses between steps
};

struct XferonRun {
  int user = 0;
  DosDate from{}, to{};
  std::optional<XferonOption> entry;  // none: the last-used entry of the user's saved settings
};

struct XferonResult {
  std::vector<std::string> messages;  // every message of the run, in order
  int exported = 0;                   // items in the transfer file
  int imported = 0;                   // copies the engine added
  int skipped = 0;                    // import records whose date or times cannot be
  bool import_ran = false;
};

// RUN_XFERON_TRANSFER: the whole run for the entry.
XferonResult RUN_XFERON_TRANSFER(Session& session, const XferonRun& run, const XferonHooks& hooks);

}  // namespace mrv::xferon
