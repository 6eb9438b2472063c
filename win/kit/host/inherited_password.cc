/*
 * Takes a password of at most 65 bytes from an already open descriptor and gives an empty string
 * when there is none to read.
 */
#include "win/kit/host/inherited_password.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace mrv::kit {

std::string password_from_descriptor(const char* variable, std::size_t longest) {
  const char* fd_text = std::getenv(variable);
  if (!fd_text || !*fd_text) return {};
  char* end = nullptr;
  long fd = std::strtol(fd_text, &end, 10);
  // The whole text must be a number from 0 to 1023; "7x" is refused and nothing is read or closed.
  if (*end != '\0' || fd < 0 || fd > 1023) return {};
  char buffer[66] = {};
  ssize_t n = read(static_cast<int>(fd), buffer, sizeof buffer - 1);
  close(static_cast<int>(fd));
  std::string password(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  explicit_bzero(buffer, sizeof buffer);
  while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
  return password.substr(0, longest);
}

}  // namespace mrv::kit
