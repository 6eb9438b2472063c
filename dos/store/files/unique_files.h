// Files whose names DOS chooses: CREATE_UNIQUE_FILE tries up to 100 times. Where the network needs the target
// directory to be the current one (system option 0x100), the program's current drive and directory are
// changed for the tries and put back by a guard, after a success, after the last failed try, and when
// anything throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos/store/files/dos_files.h"

namespace mrv::dos {

inline constexpr int kUniqueFileTries = 100;

// `directory` (ending in a backslash) then holds the new file's full path; after 100 failed tries it holds the
// directory again, the result is not ok and the library's error word (LastDosError) keeps the DOS error.
HandleResult CREATE_UNIQUE_FILE(DosFiles& files, std::string& directory, std::uint16_t attribute);
// One create with a name of DOS's choosing and normal attributes.
HandleResult CREATE_TEMP_FILE(DosFiles& files, std::string& directory);

// The program's DOS path ("D:\GROUPS") of a stand-in path under one of its mapped drives; none otherwise.
std::optional<std::string> dos_path_of(const rt::Runtime& runtime, std::string_view dosfs_path);

// Makes a directory the program's current drive and directory for its lifetime; the drives it touched get
// their current directories back when it goes. Nothing changes when there is no program or the directory
// lies on no drive of it.
class CurrentDirectoryChange {
 public:
  CurrentDirectoryChange(rt::Runtime* runtime, std::string_view dosfs_directory);
  ~CurrentDirectoryChange();
  CurrentDirectoryChange(const CurrentDirectoryChange&) = delete;
  CurrentDirectoryChange& operator=(const CurrentDirectoryChange&) = delete;

 private:
  rt::Runtime* runtime_ = nullptr;
  std::uint8_t drive_ = 0;         // the current drive before, 0 = A
  std::string directory_;          // its current directory, without the leading backslash
  std::uint8_t target_drive_ = 0;  // the drive made current
  std::string target_directory_;   // that drive's current directory before
};

}  // namespace mrv::dos
