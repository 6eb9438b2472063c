/*
 * Translates between DOS paths and host paths through the machine's drive table. map_drive fills
 * the table, resolve_dos_path goes from a DOS path to its full DOS and dosfs forms, and
 * with_dos_paths goes back for text shown to the user. Both directions look drives up with
 * drive_directory, where an empty string means the drive is not mapped.
 */
#include "platform/dos/vpc/dos_paths.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace mrv::vpc {
namespace {

// Adds to the parts already there, so a ".." in a relative path can remove a component of the
// current directory. Empty components, from a leading, doubled or trailing backslash, are skipped.
// An error is set but not cleared here, so the caller can check once after several calls.
void split_into(std::vector<std::string>& parts, std::string_view path, std::uint16_t& error) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    std::string_view comp = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (comp == "..") {
      if (parts.empty())
        error = 3;
      else
        parts.pop_back();
    } else if (!comp.empty() && comp != ".") {
      std::string up(comp);
      for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      parts.push_back(up);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace

std::string drive_directory(const Machine& machine, int drive) {
  if (drive < 0 || drive >= 26) return {};
  return std::string(field_text(machine.control().drives[drive]));
}

std::string with_dos_paths(const Machine& machine, std::string_view text) {
  std::string out(text);
  // The longest host directory first: a drive mapped inside another's tree names its files.
  std::vector<std::pair<std::string, int>> drives;
  for (int drive = 0; drive < 26; ++drive)
    if (std::string host = drive_directory(machine, drive); !host.empty()) drives.emplace_back(std::move(host), drive);
  // The sort is stable, so of two drives with the same directory the lower letter names the files.
  std::stable_sort(drives.begin(), drives.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [host, drive] : drives) {
    for (std::size_t at = out.find(host); at != std::string::npos; at = out.find(host, at + 1)) {
      const std::size_t rest = at + host.size();
      if (rest < out.size() && out[rest] != '\\' && out[rest] != '/' && out[rest] != ' ') continue;  // a longer name
      // A path is taken to end at the next space. Up to there slashes become backslashes and
      // letters upper case; the host directory itself has to match exactly, case included.
      std::size_t end = out.find(' ', rest);
      if (end == std::string::npos) end = out.size();
      std::string dos = std::string(1, static_cast<char>('A' + drive)) + ":";
      for (std::size_t i = rest; i < end; ++i)
        dos += out[i] == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
      if (dos.size() == 2) dos += '\\';
      out.replace(at, end - at, dos);
    }
  }
  return out;
}

bool map_drive(Machine& machine, char letter, std::string_view host_directory) {
  int drive = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  // A backslash is refused because in a dosfs path it marks where the host directory ends and the
  // DOS names begin.
  if (drive < 0 || drive >= 26 || host_directory.empty() || host_directory[0] != '/' ||
      host_directory.find('\\') != std::string_view::npos || host_directory.size() >= kHostPathBytes) {
    return false;
  }
  std::string dir(host_directory);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  put_field_text(machine.control().drives[drive], dir.c_str());
  return true;
}

ResolvedPath resolve_dos_path(const Machine& machine, std::string_view path) {
  ResolvedPath r;
  std::string p(path);
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  r.drive = machine.dos().current_drive;
  if (p.size() >= 2 && p[1] == ':') {
    // A character that is no letter gives a number outside 0 to 25, which drive_directory reports
    // as unmapped: '1' gives -16.
    r.drive = std::toupper(static_cast<unsigned char>(p[0])) - 'A';
    p.erase(0, 2);
  }
  std::string host = drive_directory(machine, r.drive);
  // This check also guards the index into current_directory below, as an out-of-range drive has no
  // directory.
  if (host.empty()) {
    r.error = 3;
    return r;
  }
  std::vector<std::string> parts;
  // The drive letter is already removed, so "C:..\T" is relative to C's own current directory.
  if (p.empty() || p[0] != '\\') {
    split_into(parts, field_text(machine.dos().current_directory[r.drive]), r.error);
  }
  split_into(parts, p, r.error);
  if (r.error) return r;
  r.dos = std::string(1, static_cast<char>('A' + r.drive)) + ":";
  r.dosfs = host;
  for (const std::string& part : parts) {
    r.dos += "\\" + part;
    r.dosfs += "\\" + part;
  }
  // At the root the DOS form needs its backslash, "C:\", while the dosfs form stays the bare host
  // directory.
  if (parts.empty()) r.dos += "\\";
  return r;
}

}  // namespace mrv::vpc
