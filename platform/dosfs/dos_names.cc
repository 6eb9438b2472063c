// DOS names on a host file system: parsing backslash paths, the 8.3 form, case-insensitive lookup.
#include "platform/dosfs/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <span>
#include <vector>

#include "platform/dosfs/host_calls.h"

namespace mrv::dosfs {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return upper(c); });
  return out;
}

// The extension part of a name: after the first dot, up to a second one.
std::string_view extension_of(std::string_view text, std::size_t dot) {
  if (dot == std::string_view::npos) return {};
  std::string_view ext = text.substr(dot + 1);
  return ext.substr(0, ext.find('.'));
}

struct ParsedPath {
  std::string host_dir;
  std::vector<std::string_view> components;  // the DOS components, none for a host path
  bool host_only = false;
  bool directory_path = false;
};

std::optional<ParsedPath> parse(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  ParsedPath parsed;
  std::size_t first = path.find('\\');
  if (first == std::string_view::npos) {
    parsed.host_only = true;
    parsed.host_dir = path;
    return parsed;
  }
  if (first == 0) return std::nullopt;  // no host directory to start from
  parsed.host_dir = path.substr(0, first);
  std::size_t start = first + 1;
  while (start < path.size()) {
    std::size_t end = std::min(path.find('\\', start), path.size());
    if (end == start) return std::nullopt;  // "\\" inside the path
    parsed.components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  parsed.directory_path = path.back() == '\\';
  return parsed;
}

bool is_directory(const std::string& host) {
  struct stat st;
  count_host_call(HostCall::kStat);
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct Entry {
  std::string host;
  bool is_directory = false;
};

// What a name leads to. A symbolic link is never followed: another member of the office group could put one
// in the data directory to make a client write through it into a file of his choosing.
struct Found {
  std::optional<Entry> entry;
  bool link = false;
};

// The entry `host` names itself, without following a link: a regular file or a directory.
Found entry_at(std::string host) {
  struct stat st;
  count_host_call(HostCall::kStat);
  if (::lstat(host.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return {std::nullopt, true};
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return {};
  return {Entry{std::move(host), S_ISDIR(st.st_mode)}, false};
}

// Finds the host entry whose DOS name is `name` in `dir`: first the upper-case name itself, then a scan.
Found lookup(const std::string& dir, const std::string& name) {
  Found direct = entry_at(dir + "/" + name);
  if (direct.entry || direct.link) return direct;
  count_host_call(HostCall::kDirectory);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::optional<std::string> found;  // the smallest such host name, so the choice is deterministic
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (stored_dos_name(entry) == name && (!found || entry < *found)) found = std::string(entry);
  }
  ::closedir(d);
  if (!found) return {};
  return entry_at(dir + "/" + *found);
}

// Follows DOS directory components from `dir`: 3 when one is refused, missing or no directory, 5 for a link.
Result<std::string> walk(std::string dir, std::span<const std::string_view> components) {
  for (std::string_view component : components) {
    auto name = dos_name(component);
    if (!name) return {{}, kPathNotFound};
    Found found = lookup(dir, *name);
    if (found.link) return {{}, kAccessDenied};
    if (!found.entry || !found.entry->is_directory) return {{}, kPathNotFound};
    dir = std::move(found.entry->host);
  }
  return {std::move(dir)};
}

// The whole path in its stored names (upper case, as the system makes them), each component looked at once:
// what a walk with a lookup per component finds first, since each lookup tries the upper-case name before a
// scan.
Found direct_entry(const std::string& dir, std::span<const std::string_view> components) {
  std::string host = dir;
  Found found;
  for (std::size_t i = 0; i < components.size(); ++i) {
    auto name = dos_name(components[i]);
    if (!name) return {};
    host += '/';
    host += *name;
    found = entry_at(host);
    if (found.link) return found;
    if (!found.entry || (i + 1 < components.size() && !found.entry->is_directory)) return {};
  }
  return found;
}

std::string host_parent(const std::string& host) {
  std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

}  // namespace

std::optional<std::string> dos_name(std::string_view component) {
  if (component.find_first_of(std::string_view("/\\*?\0", 5)) != std::string_view::npos) return std::nullopt;
  std::size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  if (base.empty()) return std::nullopt;
  std::string name = upper(base.substr(0, 8));
  std::string_view ext = extension_of(component, dot);
  if (!ext.empty()) {
    name += '.';
    name += upper(ext.substr(0, 3));
  }
  return name;
}

std::optional<std::string> stored_dos_name(std::string_view host_name) {
  auto name = dos_name(host_name);
  if (!name || *name != upper(host_name)) return std::nullopt;
  return name;
}

bool matches_pattern(std::string_view pattern, std::string_view name) {
  // Both in the 11-character form of a directory entry: name padded to 8, extension to 3, "*" as "?"s.
  auto fixed_form = [](std::string_view text) {
    std::string out(11, ' ');
    auto fill = [&out](std::size_t at, std::size_t width, std::string_view part) {
      for (std::size_t i = 0; i < width && i < part.size(); ++i) {
        if (part[i] == '*') {
          std::fill(out.begin() + static_cast<std::ptrdiff_t>(at + i),
                    out.begin() + static_cast<std::ptrdiff_t>(at + width), '?');
          return;
        }
        out[at + i] = upper(part[i]);
      }
    };
    std::size_t dot = text.find('.');
    fill(0, 8, text.substr(0, dot));
    fill(8, 3, extension_of(text, dot));
    return out;
  };
  std::string p = fixed_form(pattern);
  std::string n = fixed_form(name);
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

Result<Location> locate(std::string_view path) {
  auto parsed = parse(path);
  if (!parsed) return {{}, kPathNotFound};
  Location loc;
  loc.directory_path = parsed->directory_path;
  if (parsed->components.empty()) {
    loc.host = parsed->host_dir;
    loc.parent = host_parent(loc.host);
    struct stat st;
    count_host_call(HostCall::kStat);
    if (::stat(loc.host.c_str(), &st) == 0) {  // the host directory itself is used as it stands
      loc.exists = true;
      loc.is_directory = S_ISDIR(st.st_mode);
      if (loc.directory_path && !loc.is_directory) return {{}, kPathNotFound};
    } else if (!is_directory(loc.parent)) {
      return {{}, kPathNotFound};
    }
    return {std::move(loc)};
  }
  std::span<const std::string_view> all(parsed->components);
  Found direct = direct_entry(parsed->host_dir, all);
  if (direct.link) return {{}, kAccessDenied};
  if (direct.entry) {
    loc.host = std::move(direct.entry->host);
    loc.parent = host_parent(loc.host);
    loc.exists = true;
    loc.is_directory = direct.entry->is_directory;
    if (loc.directory_path && !loc.is_directory) return {{}, kPathNotFound};
    return {std::move(loc)};
  }
  auto parent = walk(parsed->host_dir, all.first(all.size() - 1));
  if (!parent.ok()) return {{}, parent.error};
  auto name = dos_name(all.back());
  if (!name) return {{}, kPathNotFound};
  loc.parent = std::move(parent.value);
  Found found = lookup(loc.parent, *name);
  if (found.link) return {{}, kAccessDenied};
  if (found.entry) {
    loc.host = std::move(found.entry->host);
    loc.exists = true;
    loc.is_directory = found.entry->is_directory;
    if (loc.directory_path && !loc.is_directory) return {{}, kPathNotFound};
    return {std::move(loc)};
  }
  loc.host = loc.parent + "/" + *name;
  if (!is_directory(loc.parent)) return {{}, kPathNotFound};
  return {std::move(loc)};
}

std::optional<Location> stored_location(std::string_view path) {
  auto parsed = parse(path);
  if (!parsed || parsed->directory_path) return std::nullopt;
  Location loc;
  loc.host = parsed->host_dir;
  for (std::string_view component : parsed->components) {
    auto name = dos_name(component);
    if (!name) return std::nullopt;
    loc.host += '/';
    loc.host += *name;
  }
  loc.parent = host_parent(loc.host);
  loc.exists = true;
  return loc;
}

Result<SearchPath> locate_pattern(std::string_view path) {
  auto parsed = parse(path);
  if (!parsed || parsed->directory_path) return {{}, kPathNotFound};
  SearchPath search;
  if (parsed->host_only) {
    search.directory = host_parent(parsed->host_dir);
    search.pattern = parsed->host_dir.substr(parsed->host_dir.find_last_of('/') + 1);
  } else {
    std::span<const std::string_view> all(parsed->components);
    auto directory = walk(parsed->host_dir, all.first(all.size() - 1));
    if (!directory.ok()) return {{}, directory.error};
    search.directory = std::move(directory.value);
    search.pattern = all.back();
  }
  if (search.pattern.empty() || search.pattern.find('/') != std::string::npos || !is_directory(search.directory)) {
    return {{}, kPathNotFound};
  }
  return {std::move(search)};
}

}  // namespace mrv::dosfs
