// Helpers for tests of shared files: a scratch directory, and forked clients that step in time with the
// test through pipes (never through sleeps).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "tests/temp_dir.h"
#include "tests/share_mounts.h"

namespace mrv::dosfs::testing {

// A fresh host directory, removed with everything in it at the end.
class ScratchDirectory {
 public:
  const std::string& host() const { return dir_.path(); }
  // A DOS path below the directory: dos("A.DAT") is "<host>\A.DAT".
  std::string dos(const std::string& rest) const { return host() + "\\" + rest; }
  // The names of the host entries, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(host())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  mrv::testing::TempDir dir_;
};

inline std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Everything that comes through a descriptor until its writer closes it.
inline std::string read_to_end(int fd) {
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

// The whole contents of an open file, read from the start (so far as it reads; usable in a child).
inline std::string read_all(Handle h) {
  std::string out;
  if (!seek(h, 0, kFromStart).ok()) return out;
  std::uint8_t buffer[4096];
  for (;;) {
    auto n = read(h, buffer);
    if (!n.ok() || n.value == 0) return out;
    out.append(reinterpret_cast<const char*>(buffer), n.value);
  }
}

// A forked client. Its body runs in the child and gives the exit code; child and test step in time with
// signal_parent / wait_for_child and wait_for_parent / release. The child leaves with _exit, so nothing
// of the test's process (its handles, its GoogleTest state) runs twice.
class Child {
 public:
  explicit Child(std::function<int(Child&)> body) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      to_parent_ = up[1];
      from_parent_ = down[0];
      int code = 100;
      if (!mrv::testing::move_to_other_mount()) ::_exit(102);
      try {
        code = body(*this);
      } catch (...) {
        code = 101;
      }
      ::_exit(code);
    }
    ::close(up[1]);
    ::close(down[0]);
    from_child_ = up[0];
    to_child_ = down[1];
  }
  ~Child() {
    if (pid_ > 0) join();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // In the child.
  void signal_parent(char c = '.') { (void)!::write(to_parent_, &c, 1); }
  char wait_for_parent() {
    char c = 0;
    (void)!::read(from_parent_, &c, 1);
    return c;
  }
  int to_parent() const { return to_parent_; }

  // In the test. wait_for_child gives 0 when the child ended without a word.
  char wait_for_child() {
    char c = 0;
    return ::read(from_child_, &c, 1) == 1 ? c : 0;
  }
  int from_child() const { return from_child_; }
  void release(char c = '.') { (void)!::write(to_child_, &c, 1); }
  int join() {
    if (to_child_ >= 0) ::close(std::exchange(to_child_, -1));
    if (from_child_ >= 0) ::close(std::exchange(from_child_, -1));
    int status = 0;
    if (::waitpid(std::exchange(pid_, -1), &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_parent_ = -1, from_parent_ = -1, from_child_ = -1, to_child_ = -1;
};

// Lets many children start at once: each waits, the test fires, every wait returns together.
class StartingGun {
 public:
  StartingGun() {
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe failed");
  }
  ~StartingGun() {
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  // In a child: its copy of the writing end must go, or the shot would never come.
  void wait() {
    ::close(fds_[1]);
    char c;
    (void)!::read(fds_[0], &c, 1);
  }
  void fire() { ::close(std::exchange(fds_[1], -1)); }

 private:
  int fds_[2];
};

}  // namespace mrv::dosfs::testing
