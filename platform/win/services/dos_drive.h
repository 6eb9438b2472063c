// The program's DOS drive and current directory, as file names in dialogs see them: drive C stands for one
// host directory (the working directory the system started in, or one set), and the current directory is a
// DOS path below it. A DOS path that a program gives ("C:\FORMS\*.OVL", "..\*.*", "SUB\") is resolved
// against them with the DOS name rules of dosfs: names in upper case cut to 8.3, "." ignored, ".." one level
// up but never above the root, and any other drive, a host path or a refused name not resolved at all, so
// no text a program is given leads outside the drive.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrv::win {

struct DosDrive {
  std::string root;                  // the host directory of drive C
  std::vector<std::string> current;  // the current directory's names below the root
};

void set_dos_drive(std::string_view host_directory);  // its root becomes current
DosDrive& dos_drive();

struct DosPath {
  std::vector<std::string> directory;  // names below the root
  std::string last;                    // the last component as given (a pattern may have wildcards)
};
// Nothing when the path leaves the drive or holds a name DOS refuses.
std::optional<DosPath> resolve_dos_path(std::string_view path);
// "C:\" or "C:\FORMS\SUB" for a directory; the dosfs path "root\FORMS\SUB" of the same.
std::string dos_directory_text(const std::vector<std::string>& directory);
std::string dosfs_directory(const std::vector<std::string>& directory);

}  // namespace mrv::win
