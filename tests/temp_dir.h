// A fresh directory for one test, removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mrv::testing {

// Ties a uniquely named directory to the object's lifetime; it can't be copied, since two owners
// would remove the same tree.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mrvtest.XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the path is taken only afterwards.
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace mrv::testing
