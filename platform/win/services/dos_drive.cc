/*
 * Turns DOS paths into lists of names below one host directory, starting from the drive's root and
 * current directory kept in the system object. Resolving works on text alone and does not ask
 * whether a directory exists. The two text functions turn such a list back into a DOS or a dosfs
 * path.
 */
#include "platform/win/services/dos_drive.h"

#include <unistd.h>

#include "platform/dosfs/dos_names.h"
#include "platform/win/core/system.h"

namespace mrv::win {
namespace {

std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  // Runs one step past the end to close the last part, so there is at least one: "SUB\" gives
  // "SUB" and "", and an empty path gives "".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    parts.push_back(path.substr(from, i - from));
    from = i + 1;
  }
  return parts;
}

bool has_wildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

DosDrive& dos_drive() {
  DosDrive& d = sys().dos_drive();
  // The working directory is taken at first use and then kept, so a later chdir does not move the
  // drive.
  if (d.root.empty()) {
    char here[4096];
    d.root = getcwd(here, sizeof here) ? here : "/";
  }
  return d;
}

void set_dos_drive(std::string_view host_directory) {
  DosDrive& d = sys().dos_drive();
  d.root = std::string(host_directory);
  // The names belonged to the old root and may not exist below the new one.
  d.current.clear();
}

std::optional<DosPath> resolve_dos_path(std::string_view path) {
  DosDrive& drive = dos_drive();
  if (path.size() >= 2 && path[1] == ':') {
    if (path[0] != 'c' && path[0] != 'C') return std::nullopt;
    path.remove_prefix(2);
  }
  DosPath out;
  // Tested after the drive is removed: "C:SUB\X" starts from the current directory, "C:\SUB\X"
  // from the root. With FORMS current, "..\SUB\*.OVL" gives the directory SUB and the last part
  // "*.OVL".
  bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  if (absolute) path.remove_prefix(1);
  if (!absolute) out.directory = drive.current;
  std::vector<std::string_view> parts = split(path);
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    std::string_view part = parts[k];
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Climbing above the root fails the whole path instead of stopping at the root.
      if (out.directory.empty()) return std::nullopt;
      out.directory.pop_back();
      continue;
    }
    std::optional<std::string> name = dosfs::dos_name(part);
    if (!name || has_wildcard(part)) return std::nullopt;
    out.directory.push_back(*name);
  }
  out.last = std::string(parts.back());
  // A closing "." or ".." names a directory, so it is worked into the list and the last part
  // becomes empty.
  if (out.last == "." || out.last == "..") {
    if (out.last == ".." && out.directory.empty()) return std::nullopt;
    if (out.last == "..") out.directory.pop_back();
    out.last.clear();
  }
  // Only tested here; the last part is returned as given, neither cut nor put in upper case.
  if (!out.last.empty() && !has_wildcard(out.last) && !dosfs::dos_name(out.last)) return std::nullopt;
  // A pattern skips the name check above, so a colon or zero byte in it has to be caught here.
  if (out.last.find_first_of(":\\/") != std::string::npos || out.last.find('\0') != std::string::npos)
    return std::nullopt;
  return out;
}

std::string dos_directory_text(const std::vector<std::string>& directory) {
  std::string text = "C:";
  for (const std::string& name : directory) text += "\\" + name;
  return directory.empty() ? text + "\\" : text;
}

std::string dosfs_directory(const std::vector<std::string>& directory) {
  std::string path = dos_drive().root;
  for (const std::string& name : directory) path += "\\" + name;
  return path;
}

}  // namespace mrv::win
