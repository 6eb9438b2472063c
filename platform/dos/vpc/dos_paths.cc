#include "platform/dos/vpc/dos_paths.h"

#include <cctype>
#include <vector>

namespace mrv::vpc {
namespace {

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

bool map_drive(Machine& machine, char letter, std::string_view host_directory) {
  int drive = std::toupper(static_cast<unsigned char>(letter)) - 'A';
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
    r.drive = std::toupper(static_cast<unsigned char>(p[0])) - 'A';
    p.erase(0, 2);
  }
  std::string host = drive_directory(machine, r.drive);
  if (host.empty()) {
    r.error = 3;
    return r;
  }
  std::vector<std::string> parts;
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
  if (parts.empty()) r.dos += "\\";
  return r;
}

}  // namespace mrv::vpc
