#include "platform/win/services/spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace mrv::win {

std::string find_on_path(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

Spawned spawn_program(const std::string& path, const std::vector<std::string>& args, bool wait) {
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int r = path.find('/') == std::string::npos ? posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ)
                                              : posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (r != 0) return {0, r};
  auto reap = [pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  };
  if (wait)
    reap();
  else
    std::thread(reap).detach();
  return {pid, 0};
}

}  // namespace mrv::win
