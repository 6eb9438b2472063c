// Drives and DOS paths: each drive letter maps to a host directory (a data tree), the kernel keeps a current
// drive and a current directory per drive, and a DOS path (drive letter or not, relative or absolute, "." and
// "..", either slash) resolves to its full DOS form and to the dosfs path "host directory\NAME\NAME.EXT".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

struct ResolvedPath {
  std::string dos;          // "C:\DIR\FILE.EXT"
  std::string dosfs;        // "/host/dir\DIR\FILE.EXT"
  int drive = 0;            // 0 = A
  std::uint16_t error = 0;  // 3 for an unknown drive or a ".." above the root
};

ResolvedPath resolve_dos_path(const Machine& machine, std::string_view path);
// An absolute host directory without backslashes; false (and nothing changed) otherwise.
bool map_drive(Machine& machine, char letter, std::string_view host_directory);
std::string drive_directory(const Machine& machine, int drive);  // "" when the drive is not mapped
// The text with every dosfs path under a mapped drive written as the DOS path the user knows ("C:\DIR\FILE.EXT").
std::string with_dos_paths(const Machine& machine, std::string_view text);

}  // namespace mrv::vpc
