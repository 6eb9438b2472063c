/*
 * Looks up the account of the effective user and, if it has a name, resets the machine's NetWare
 * shell state and fills it in.
 */
#include "platform/dos/console/network_shell.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace mrv::vpc {

std::string network_login_name() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf() gives -1 when it has no size to suggest, hence the fallback.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  std::string name(found->pw_name);
  name.resize(std::min<std::size_t>(name.size(), 16));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

bool start_network_shell(Machine& machine, const std::vector<std::pair<char, std::string>>& drives) {
  const std::string name = network_login_name();
  if (name.empty()) return false;
  NetworkShell& shell = machine.dos().network;
  shell = NetworkShell{};
  shell.connection = 1;
  char first = 'Z';
  for (const auto& [letter, directory] : drives)
    first = std::min(first, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  // Counts the letters before the lowest mapped one: T gives 19 local drives. With nothing mapped,
  // first stays 'Z' and the count is 25.
  shell.local_drives = static_cast<std::uint8_t>(first - 'A');
  put_field_text(shell.login_name, name.c_str());
  return true;
}

}  // namespace mrv::vpc
