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

// Finds the host entry whose DOS name is `name` in `dir`: first the upper-case name itself, then a scan.
std::optional<Entry> lookup(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string host = dir + "/" + name;
  count_host_call(HostCall::kStat);
  if (::stat(host.c_str(), &st) == 0) return Entry{host, S_ISDIR(st.st_mode)};
  count_host_call(HostCall::kDirectory);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;  // the smallest such host name, so the choice is deterministic
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (stored_dos_name(entry) == name && (!found || entry < *found)) found = std::string(entry);
  }
  ::closedir(d);
  if (!found) return std::nullopt;
  host = dir + "/" + *found;
  if (::stat(host.c_str(), &st) != 0) return std::nullopt;
  return Entry{host, S_ISDIR(st.st_mode)};
}

// Follows DOS directory components from `dir`; nothing when one is refused, missing or no directory.
std::optional<std::string> walk(std::string dir, std::span<const std::string_view> components) {
  for (std::string_view component : components) {
    auto name = dos_name(component);
    if (!name) return std::nullopt;
    auto entry = lookup(dir, *name);
    if (!entry || !entry->is_directory) return std::nullopt;
    dir = std::move(entry->host);
  }
  return dir;
}

// The whole path in its stored names (upper case, as the system makes them) found with one call: what a walk
// with a lookup per component finds first, since each lookup tries the upper-case name before a scan.
std::optional<Entry> direct_entry(const std::string& dir, std::span<const std::string_view> components) {
  std::string host = dir;
  for (std::string_view component : components) {
    auto name = dos_name(component);
    if (!name) return std::nullopt;
    host += '/';
    host += *name;
  }
  struct stat st;
  count_host_call(HostCall::kStat);
  if (::stat(host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return std::nullopt;
  return Entry{std::move(host), S_ISDIR(st.st_mode)};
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
  } else {
    std::span<const std::string_view> all(parsed->components);
    if (auto direct = direct_entry(parsed->host_dir, all)) {
      loc.host = std::move(direct->host);
      loc.parent = host_parent(loc.host);
      loc.exists = true;
      loc.is_directory = direct->is_directory;
      if (loc.directory_path && !loc.is_directory) return {{}, kPathNotFound};
      return {std::move(loc)};
    }
    auto parent = walk(parsed->host_dir, all.first(all.size() - 1));
    auto name = dos_name(all.back());
    if (!parent || !name) return {{}, kPathNotFound};
    loc.parent = std::move(*parent);
    if (auto entry = lookup(loc.parent, *name)) {
      loc.host = std::move(entry->host);
      loc.exists = true;
      loc.is_directory = entry->is_directory;
      if (loc.directory_path && !loc.is_directory) return {{}, kPathNotFound};
      return {std::move(loc)};
    }
    loc.host = loc.parent + "/" + *name;
  }
  struct stat st;
  count_host_call(HostCall::kStat);
  if (::stat(loc.host.c_str(), &st) == 0) {
    loc.exists = true;
    loc.is_directory = S_ISDIR(st.st_mode);
    if (loc.directory_path && !loc.is_directory) return {{}, kPathNotFound};
  } else if (!is_directory(loc.parent)) {
    return {{}, kPathNotFound};
  }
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
    if (!directory) return {{}, kPathNotFound};
    search.directory = std::move(*directory);
    search.pattern = all.back();
  }
  if (search.pattern.empty() || search.pattern.find('/') != std::string::npos || !is_directory(search.directory)) {
    return {{}, kPathNotFound};
  }
  return {std::move(search)};
}

}  // namespace mrv::dosfs
