// What the invariant checkers share: a fault list, a quiet session to name files with, and a whole-file read.
// Each checker takes a data directory and returns the faults it found in the files present, each naming its
// file; an absent file has none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/users/namestr_file.h"
#include "store/base/session.h"

namespace mrv {

using Faults = std::vector<std::string>;

// A session that only names files: no one answers, nothing is shown.
struct CheckSession {
  explicit CheckSession(const std::string& data_directory) : session(make_session({data_directory, ui, clock})) {}
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session;
};

// The file's bytes, read without locking anyone out; none when it cannot be opened.
std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& path);

// The header of the data directory's namestr.dat, read without locking anyone out, with its installed range
// copied into the session; none without the file.
std::optional<SystemHeader> read_installed_range(Session& session);

// The user numbers allocated in the data directory's namestr.dat (none without one), and the installed range
// of its header into the session.
std::vector<int> users_in_use(CheckSession& check);

}  // namespace mrv
