// Starting an outside program without a shell: the arguments reach it exactly as given. The child is reaped
// in the background, so a started program never lingers as a zombie.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mrv::win {

struct Spawned {
  int pid = 0;
  int error = 0;  // errno of the failed start, 0 when it started
  int exit_code = -1;  // when waited for: its exit code, -1 when a signal ended it
};

struct SpawnOptions {
  bool wait = false;   // until the program has ended
  bool reap = true;    // in the background; false: the caller waits for it
  bool quiet = false;  // its standard input and output on /dev/null
  bool new_session = false;  // out of reach of the terminal's signals to this program
  std::vector<std::string> environment;  // "NAME=value" added to this program's
  std::string* output = nullptr;  // its standard output, read to the end (implies wait); stderr to /dev/null
  std::vector<std::pair<int, int>> descriptors;  // (open descriptor, its number in the program) it inherits
};

// path: a host path, or a bare name looked up on PATH.
Spawned spawn_program(const std::string& path, const std::vector<std::string>& args, const SpawnOptions& options);
inline Spawned spawn_program(const std::string& path, const std::vector<std::string>& args, bool wait) {
  SpawnOptions options;
  options.wait = wait;
  return spawn_program(path, args, options);
}
// The host path of a bare program name found on PATH, "" when there is none.
std::string find_on_path(const std::string& name);

}  // namespace mrv::win
