// The test share's faults, for the share tests: the server's brick process killed and started again, one
// mount's client process killed, and the share brought back as `./marovane share up` makes it (the runner
// tells the command in MRV_SHARE_UP). Only on the share.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/share_mounts.h"

namespace mrv::testing {

// The volume mounted on `mount` (its source is "host:volume"); empty when it is no mount.
inline std::string share_volume(const std::string& mount) {
  std::ifstream in("/proc/self/mountinfo");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, point, options, word, type, source;
    fields >> id >> parent >> numbers >> root >> point >> options;
    while (fields >> word && word != "-") {
    }
    fields >> type >> source;
    if (point == mount && type == "fuse.glusterfs") return source.substr(source.rfind(':') + 1);
  }
  return {};
}

// The process whose command line ends with `last` and holds `word` (the brick of a volume, a mount's client).
inline pid_t process_with(const std::string& word, const std::string& last) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  pid_t found = 0;
  while (dirent* e = ::readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::string(e->d_name) + "/cmdline");
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : cmdline)
      if (c == '\0') c = ' ';
    while (!cmdline.empty() && cmdline.back() == ' ') cmdline.pop_back();
    if (cmdline.find(word) != std::string::npos && cmdline.size() >= last.size() &&
        cmdline.compare(cmdline.size() - last.size(), last.size(), last) == 0)
      found = pid;
  }
  ::closedir(proc);
  return found;
}

// The brick process of the share's volume (glusterfsd ... --volfile-id VOLUME.host.path ...).
inline pid_t share_brick() {
  const std::string volume = share_volume(share_mount_here());
  DIR* proc = ::opendir("/proc");
  pid_t found = 0;
  while (dirent* e = proc ? ::readdir(proc) : nullptr) {
    std::ifstream in("/proc/" + std::string(e->d_name) + "/cmdline");
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : cmdline)
      if (c == '\0') c = ' ';
    if (cmdline.rfind("/usr/sbin/glusterfsd ", 0) == 0 && cmdline.find(" " + volume + ".") != std::string::npos)
      found = static_cast<pid_t>(std::atoi(e->d_name));
  }
  if (proc) ::closedir(proc);
  return found;
}

// The client process of one mount.
inline pid_t share_client(const std::string& mount) { return process_with("glusterfs ", " " + mount); }

// Whether a file of the mount can be reached again (the client reconnects to a brick by itself).
inline bool mount_answers(const std::string& mount, std::chrono::seconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  const std::string probe = mount + "/.answers";
  while (std::chrono::steady_clock::now() < deadline) {
    std::ofstream out(probe);
    if (out << "x" && out.flush()) {
      out.close();
      ::unlink(probe.c_str());
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

// The share as `./marovane share up` makes it: a dead brick started, a dead mount mounted again.
inline bool bring_share_up() {
  const char* up = std::getenv("MRV_SHARE_UP");
  if (!up) return false;
  const std::string command = std::string(up) + " >/dev/null";
  return std::system(command.c_str()) == 0 && mount_answers(share_mount_here(), std::chrono::seconds(30)) &&
         mount_answers(share_mount_other(), std::chrono::seconds(30));
}

}  // namespace mrv::testing
