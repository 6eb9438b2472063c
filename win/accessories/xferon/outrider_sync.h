// The laptop synchronisation: a second, complete database (the laptop edition's own data directory) and this
// one exchange the current user's pending changes. The other database's outgoing file of the same person
// (matched by name, since the numbers may differ) is appended to this database's incoming file, and this
// database's outgoing file to the other's incoming file; each outgoing file is emptied only after its append
// was written whole, and is held from its read to its emptying, so a save in between waits rather than loses
// its record. The other database is reached through a session of its own; this client's data directory is
// never switched. The engine imports the incoming files at the next log-on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/base/session.h"

namespace mrv::xferon {

struct OutriderSync {
  std::optional<std::string> fault;  // the message shown; none when both files were exchanged
  bool directory_taken = false;      // the other directory holds a database: the INI keeps it
  int other_user = 0;                // the user's number in the other database
  std::uint32_t brought_in = 0;      // bytes appended to this database's incoming file
  std::uint32_t sent_out = 0;        // bytes appended to the other's
};

// The other directory as typed, without a trailing separator.
std::string other_directory_of(std::string typed);

// The synchronisation of the current user with the other database in `other_directory`; a failure shown
// through the session's UI with its second line " Press any key to continue ".
OutriderSync sync_outrider_with(Session& session, const std::string& other_directory);

}  // namespace mrv::xferon
