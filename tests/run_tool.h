// Runs a program of the build with arguments, as a script would, for tests of command-line tools.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

namespace mrv::testing {

// Standard output of `program arguments` (standard error dropped) and its exit status.
inline std::pair<std::string, int> run_tool(const std::string& program, const std::string& arguments) {
  std::string command = program + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {{}, -1};
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = pclose(pipe);
  return {out, WEXITSTATUS(status)};
}

}  // namespace mrv::testing
