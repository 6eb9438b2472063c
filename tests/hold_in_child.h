// Holds a file open in another process for the lifetime of the object, as another client would.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "tests/share_mounts.h"

namespace mrv::testing {

class HoldInChild {
 public:
  // Opens `path` with the DOS mode in a child process, and locks one byte there when `lock_byte` is given;
  // ok() tells whether the child's open (and lock) succeeded.
  HoldInChild(const std::string& path, std::uint8_t mode, std::optional<std::uint32_t> lock_byte = std::nullopt) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      if (!move_to_other_mount()) _exit(2);
      auto r = dosfs::open(path, mode);
      bool held = r.ok() && (!lock_byte || dosfs::lock(r.value, *lock_byte, 1).ok());
      char answer = held ? 'y' : 'n';
      (void)!write(ready[1], &answer, 1);
      char c;
      (void)!read(release[0], &c, 1);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char answer = 'n';
    (void)!read(ready[0], &answer, 1);
    close(ready[0]);
    ok_ = answer == 'y';
  }
  ~HoldInChild() {
    close(release_);
    int status;
    waitpid(pid_, &status, 0);
  }
  HoldInChild(const HoldInChild&) = delete;
  HoldInChild& operator=(const HoldInChild&) = delete;

  bool ok() const { return ok_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool ok_ = false;
};

}  // namespace mrv::testing
