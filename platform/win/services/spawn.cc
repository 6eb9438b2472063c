/*
 * Starts programs with posix_spawn and then waits for them, reads their output or leaves them to a
 * background thread, as the options ask. The argument and environment arrays and the child's
 * descriptor changes are prepared first, and output is drained before the exit code is collected.
 * find_on_path is a separate search, for callers that must know beforehand whether a program
 * exists.
 */
#include "platform/win/services/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sstream>
#include <thread>

extern char** environ;

namespace mrv::win {

std::string find_on_path(const std::string& name) {
  // A name with a slash is tested as it stands, without a search; an empty one fails the test and
  // gives "".
  if (name.empty() || name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH element means the current directory: "/bin::/usr/bin" tries "./name" second.
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

Spawned spawn_program(const std::string& path, const std::vector<std::string>& args, const SpawnOptions& options) {
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of all, so all must neither change nor go away before the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = options.environment;
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  for (char** e = environ; e && *e; ++e) {
    std::string_view name(*e, std::strcspn(*e, "="));
    bool replaced = false;
    // Comparing the "=" too keeps "PATH" from matching a given "PATHEXT=...". A variable the
    // options set is left out here, so the child gets only the new value.
    for (const std::string& v : options.environment) replaced = replaced || v.compare(0, name.size() + 1, std::string(name) + "=") == 0;
    if (!replaced) env.push_back(*e);
  }
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipe_fds[2] = {-1, -1};
  if (options.output) {
    // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 does not
    // carry the flag.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return {0, errno};
    }
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (options.quiet && !options.output)
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  // Actions run in the order added, so an entry here for 0, 1 or 2 overrides the redirections
  // above.
  for (const auto& [open, number] : options.descriptors) posix_spawn_file_actions_adddup2(&actions, open, number);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (options.new_session) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int r = path.find('/') == std::string::npos
              ? posix_spawnp(&pid, path.c_str(), &actions, &attributes, argv.data(), env.data())
              : posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (options.output) {
    // While this program holds the write end open, the read below would never see the end of the
    // output.
    close(pipe_fds[1]);
    if (r == 0) {
      char chunk[4096];
      ssize_t n;
      // Reading comes before waitpid: a child blocked on a full pipe would never exit.
      while ((n = read(pipe_fds[0], chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        options.output->append(chunk, static_cast<std::size_t>(n));
      }
    }
    close(pipe_fds[0]);
  }
  if (r != 0) return {0, r};
  // The caller now owns the pid and must wait for it.
  if (!options.reap) return {pid, 0};
  bool wait = options.wait || options.output;
  if (!wait) {
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return {pid, 0};
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program that calls exit(3) gives 3.
  return {pid, 0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace mrv::win
