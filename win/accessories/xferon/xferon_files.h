// The files of one import or export: the user's work files under the data directory (the export transfer file
// the engine writes, the import work file the engine imports, the organiser's snapshot) and the outside file
// the user names. The import goes through a work file of its own, never the user's in-tray, so that messages
// other clients delivered meanwhile stay for the in-tray's import. An outside name is a Linux path; a name that
// begins with a drive letter is a path on the program's DOS drive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/base/session.h"
#include "win/accessories/xferon/xferon_settings.h"

namespace mrv::xferon {

struct TransferFileSet {
  std::string export_file;  // the engine's transfer file, "\T\E." + three digits
  std::string import_file;  // the import work file, "\T\X." + three digits
  std::string snapshot;     // the organiser's snapshot, "\T\T." + three digits
  std::string outside;      // the entry's file name as stored
};

// BUILD_XFERON_FILE_NAMES: the work files of the user and the entry's file name.
TransferFileSet BUILD_XFERON_FILE_NAMES(Session& session, int user, const XferonOption& entry);

// The outside file of an option from the entry's name: a directory (ending in a separator) or a bare drive
// gets the option's own file name, a Calendar Creator name its ".MRV". The fault text when the name is refused.
struct OutsideName {
  std::string name;
  std::optional<std::string> fault;
};
OutsideName outside_file_name(char option, std::string_view name, int user);

// The path dosfs takes for an outside name: a drive path resolved on the program's DOS drive, anything else
// as the host path it is. Nothing for a drive path that leaves the drive or that DOS refuses.
std::optional<std::string> outside_path(std::string_view name);

// COPY_FILE_WITH_DATE: the source copied in 16 KB pieces under a temporary name beside the destination,
// checked for its size, given the source's date and time, then renamed over the destination. False when the
// source cannot be read or the copy cannot be made (the destination is then as it was).
bool COPY_FILE_WITH_DATE(Session& session, const std::string& source, const std::string& destination);

}  // namespace mrv::xferon
