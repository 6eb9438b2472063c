// Starting an outside program without a shell: the arguments reach it exactly as given. The child is reaped
// in the background, so a started program never lingers as a zombie.
#pragma once

#include <string>
#include <vector>

namespace mrv::win {

struct Spawned {
  int pid = 0;
  int error = 0;  // errno of the failed start, 0 when it started
};

// path: a host path, or a bare name looked up on PATH. wait: until the program has ended.
Spawned spawn_program(const std::string& path, const std::vector<std::string>& args, bool wait);
// The host path of a bare program name found on PATH, "" when there is none.
std::string find_on_path(const std::string& name);

}  // namespace mrv::win
