// The local copy of the clients and their libraries (/DS): at start every file whose date or time differs
// from the program directory's is copied in 32 KB pieces under a temporary name, checked, put in place and
// given the source's stamp, so a broken copy never leaves half a program behind; a copied PIF starts in the
// local directory.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/services/pif_file.h"

namespace mrv::monitor {

inline constexpr std::array<const char*, 12> kLocalCopyFiles = {
    "\\MRVW3.EXE", "\\Mrv.exe",  "\\Mrv.pif",  "\\TALLYPAD.EXE",     "\\TALLYPAD.PIF", "\\NAMBOX.EXE",
    "\\NAMBOX.PIF", "\\Xferon.EXE", "\\TWIRL.DLL", "\\BWCC.DLL", "\\MRVW3DLL.DLL", "\\ROWLIST.DLL"};
inline constexpr std::size_t kMaxLocalDirectory = 63;  // it must fit the PIF's start-up directory
using win::kPifStartDirectory;  // the PIF's fields, as the windowing layer reads them
using win::kPifStartDirectorySize;

struct LocalCopyResult {
  std::vector<std::string> copied;  // file names, as listed
  std::vector<std::string> failed;  // the old copy stays
  bool refused = false;  // the local directory is too long for the PIFs
};

// Brings the local directory up to date; `showing` is told each file as its copy starts.
LocalCopyResult update_local_copy(const std::string& program_directory, const std::string& local_directory,
                                  const std::function<void(std::string_view)>& showing = {});

}  // namespace mrv::monitor
