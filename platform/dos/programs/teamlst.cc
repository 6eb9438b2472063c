// TEAMLST on Linux: the network's user list is the accounts of the group that owns the data directory (its
// listed members and the accounts whose primary group it is). Each becomes a line of NETNAMES.DAT in that
// directory: the account's full name (the first part of its comment), else its log-in name, in the code page
// of DOS, cut to 18 characters, with no passwords ("NAME|NO_MPWD|NO_GPWD|"). The command tail names the
// directory: "/F" and its DOS path. The program says what it is and what it wrote on the console.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>

#include "platform/dos/console/program.h"
#include "platform/dos/vpc/cp437.h"
#include "platform/dos/vpc/dos_paths.h"
#include "platform/dosfs/dosfs.h"

namespace {

constexpr std::size_t kNameLength = 18;

// The DOS path behind "/F" in the tail, blanks and the carriage return dropped; "" without one.
std::string directory_of(std::string_view tail) {
  for (std::size_t i = 0; i + 1 < tail.size(); ++i) {
    if (tail[i] != '/' || (tail[i + 1] != 'F' && tail[i + 1] != 'f')) continue;
    std::string dir(tail.substr(i + 2));
    const std::size_t end = dir.find_first_of(" \r");
    if (end != std::string::npos) dir.resize(end);
    return dir;
  }
  return {};
}

// UTF-8 into code page 437; a character it lacks, and the field separator, become blanks.
std::string dos_name(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && out.size() < kNameLength;) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    char32_t c = extra <= 0 ? lead : lead & (0x3F >> extra);
    std::size_t next = i + 1;
    for (int k = 0; k < extra && next < text.size(); ++k, ++next)
      c = (c << 6) | (static_cast<std::uint8_t>(text[next]) & 0x3F);
    i = next;
    const auto byte = extra < 0 ? std::nullopt : mrv::vpc::unicode_to_cp437(c);
    out += (!byte || *byte < 0x20 || *byte == '|') ? ' ' : static_cast<char>(*byte);
  }
  const std::size_t last = out.find_last_not_of(' ');
  out.resize(last == std::string::npos ? 0 : last + 1);
  return out.substr(std::min(out.size(), out.find_first_not_of(' ')));
}

std::string account_name(const passwd& account) {
  std::string full = account.pw_gecos ? account.pw_gecos : "";
  full = full.substr(0, full.find(','));
  std::string name = dos_name(full);
  return name.empty() ? dos_name(account.pw_name) : name;
}

std::set<std::string> accounts_of(gid_t gid) {
  std::set<std::string> names;
  if (const group* g = getgrgid(gid); g != nullptr)
    for (char** member = g->gr_mem; member && *member; ++member)
      if (const passwd* account = getpwnam(*member); account != nullptr) names.insert(account_name(*account));
  setpwent();
  while (const passwd* account = getpwent())
    if (account->pw_gid == gid) names.insert(account_name(*account));
  endpwent();
  names.erase("");
  return names;
}

int teamlst(mrv::vpc::Kernel& k) {
  k.write_console("TEAMLST (Marovane's stand-in): the network's users are the accounts of the data directory's group\r\n");
  const std::string dir = directory_of(k.command_tail());
  const mrv::vpc::ResolvedPath resolved = mrv::vpc::resolve_dos_path(k.machine(), dir);
  if (dir.empty() || resolved.error != 0) {
    k.write_console("TEAMLST: no data directory (/F followed by its path)\r\n");
    return 1;
  }
  const auto host = mrv::dosfs::host_path(resolved.dosfs);
  struct stat st{};
  if (!host.ok() || stat(host.value.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    k.write_console("TEAMLST: " + resolved.dos + " is no directory\r\n");
    return 1;
  }
  std::string text;
  const std::set<std::string> names = accounts_of(st.st_gid);
  for (const std::string& name : names) text += name + "|NO_MPWD|NO_GPWD|\r\n";
  std::string path = resolved.dos;
  if (path.back() != '\\') path += '\\';
  path += "NETNAMES.DAT";
  const mrv::vpc::DosResult file = k.create_file(path, 0);
  if (!file.ok()) {
    k.write_console("TEAMLST: cannot write " + path + "\r\n");
    return 1;
  }
  const auto handle = static_cast<std::uint16_t>(file.value);
  const mrv::vpc::DosResult wrote =
      k.write_file(handle, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  const bool closed = k.close_file(handle).ok();
  if (!wrote.ok() || wrote.value != text.size() || !closed) {
    k.delete_file(path);  // a cut list would make the import take the missing people for gone
    k.write_console("TEAMLST: cannot write " + path + "\r\n");
    return 1;
  }
  const group* g = getgrgid(st.st_gid);
  k.write_console("TEAMLST: " + std::to_string(names.size()) + " accounts of group " +
                  (g ? std::string(g->gr_name) : std::to_string(st.st_gid)) + " written to " + path + "\r\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return mrv::vpc::run_dos_program(argc, argv, 0x40, teamlst); }
