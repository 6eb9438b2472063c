// How dosfs turns a DOS path into a host path (internal to dosfs).
//
// The text up to the first backslash is a host directory, used as it stands; every component after it is a
// DOS name: looked up ignoring case, created in upper case, silently cut to 8.3. A path without a backslash
// is a host path as it stands. Host entries whose names are no valid 8.3 name do not exist for DOS.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs/dosfs.h"

namespace mrv::dosfs {

// The upper-case 8.3 form of a path component, or nothing when DOS refuses it: an empty base name ("." and
// ".." among them), a "/" or "\", a wildcard, or a zero byte. The extension ends at a second dot.
std::optional<std::string> dos_name(std::string_view component);

// The DOS name that a host directory entry shows: its upper-case form when that is a valid 8.3 name as it
// stands, else nothing (such entries are skipped by lookup and search).
std::optional<std::string> stored_dos_name(std::string_view host_name);

// DOS wildcard matching of an 8.3 name: "*" and "?" in the name and in the extension apart, so "*." takes
// names without an extension and "*.*" every name.
bool matches_pattern(std::string_view pattern, std::string_view name);

// Where a path leads. `host` is the entry found, or where a new entry of that name is created.
struct Location {
  std::string parent;  // the host directory that holds the entry
  std::string host;
  bool exists = false;
  bool is_directory = false;
  bool directory_path = false;  // the path ended in a backslash
};

// 3 when a directory on the way is missing, a component is refused, or a path ending in a backslash names a
// file; the final entry need not exist.
Result<Location> locate(std::string_view path);
// Where a path leads when every component has its stored (upper-case) name, without asking the file system:
// the entry locate tries first (marked existing, for an open to confirm). Nothing for a path locate refuses or
// that ends in a backslash.
std::optional<Location> stored_location(std::string_view path);

struct SearchPath {
  std::string directory;  // host directory to search
  std::string pattern;    // the final component as given, wildcards allowed
};
// A search path: the directories on the way must exist (else 3); the final component is a pattern.
Result<SearchPath> locate_pattern(std::string_view path);

}  // namespace mrv::dosfs
