// The import of netnames.dat, the network's own user list that the outside program TEAMLST writes into the
// data directory: one user a line, "name|master password|guest password|extension", "NO_MPWD" and "NO_GPWD"
// for none. Every new name becomes a user with his files and his directory entry, an inactive one comes
// back, an active one stays as he is; the users the file did not list can then be made inactive. Each field is
// cut to its length, a line longer than the reader's 512 bytes is skipped, an extension that does not fit the
// stored word is dropped, and the names the people list refuses ("SYSMANAGER", log-on words, "$" names) add
// nobody. A file that listed nobody, or had a line that could not be read, makes nobody inactive. A file whose
// passwords were taken is deleted afterwards: it keeps them in the clear in the shared directory.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dos/store/files/dos_files.h"

namespace mrv::dos {

inline constexpr std::size_t kNetNamesLineLimit = 512;

struct NetNameLine {
  std::string name;      // upper case, at most 18 characters
  std::string master;    // upper case, at most 10; empty for none
  std::string guest;
  std::string extension;  // at most 5 characters
};
// One line's fields; none for a line longer than the reader takes.
std::optional<NetNameLine> parse_net_name_line(std::string_view line);

struct NetworkNamesImport {
  // SHOW_PREPARING_USER_BOX, then the running count and the name after it; none draws nothing.
  std::function<void()> show_box;
  std::function<void(int count, std::string_view name)> show_user;
};

struct NetworkNamesCounts {
  int lines = 0;
  int added = 0;       // new or reactivated users
  int listed = 0;      // users the file named, new or already there
  int refused = 0;     // names no user may have
  int unreadable = 0;  // lines too long to read
  int deactivated = 0;
  bool removal_skipped = false;
  bool file_deleted = false;
};

// IMPORT_NETWORK_NAMES: 0 when the file is missing, the server could not be made or an answer was Esc; else 1.
int IMPORT_NETWORK_NAMES(DosFiles& files, const NetworkNamesImport& options, NetworkNamesCounts* counts = nullptr);

}  // namespace mrv::dos
