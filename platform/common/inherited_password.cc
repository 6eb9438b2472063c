/*
 * Reads a password from the descriptor that an environment variable names, and overwrites the read
 * buffer and any cut-off tail before returning.
 */
#include "platform/common/inherited_password.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace mrv {

std::string password_from_descriptor(const char* variable, std::size_t longest) {
  const char* fd_text = std::getenv(variable);
  if (!fd_text || !*fd_text) return {};
  char* end = nullptr;
  const long fd = std::strtol(fd_text, &end, 10);
  // The whole text must be a number: "3x" leaves end at the x and is refused.
  if (*end != '\0' || fd < 0 || fd > 1023) return {};
  // Up to 65 bytes are read, room for 64 characters and a line feed.
  char buffer[66] = {};
  ssize_t n;
  do n = read(static_cast<int>(fd), buffer, sizeof buffer - 1);
  while (n < 0 && errno == EINTR);
  close(static_cast<int>(fd));
  std::string password(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  explicit_bzero(buffer, sizeof buffer);
  while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
  if (password.size() > longest) {
    explicit_bzero(password.data() + longest, password.size() - longest);
    password.resize(longest);
  }
  return password;
}

}  // namespace mrv
