/*
 * Works out which user record belongs to the person at the workstation. identify_user picks one
 * name from the start-up sources, and look_up turns it into a user number, first by the
 * upper-cased name and then by a scan that ignores case. The network name passes through
 * client.network_login_name, which GET_NETWARE_LOGIN_NAME fills, and the connection number behind
 * it is kept in the client after the first query.
 */
#include "win/shell/logon/identity.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/win/services/builtin_libraries.h"
#include "platform/win/win16.h"
#include "store/base/name_compare.h"
#include "store/base/text_ops.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"
#include "win/kit/dialogs/prompt_dialog.h"
#include "win/shell/start/init_data.h"
#include "win/shell/start/switches.h"

namespace mrv::shell {
namespace {

constexpr const char* kIniFile = "Marovane.ini";

std::string upper_name(std::string name) {
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  UPPERCASE_NAME(std::span<char>(buffer), name.size());
  return std::string(buffer.data(), name.size());
}

std::string cut(std::string text, std::size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}

// "First Last" from StreetTalk becomes "Last, First".
std::string last_first(const std::string& name) {
  // Splitting at the last blank keeps several first names together: "Anna Maria Berg" becomes
  // "Berg, Anna Maria".
  std::size_t blank = name.find_last_of(' ');
  if (blank == std::string::npos) return name;
  return name.substr(blank + 1) + ", " + name.substr(0, blank);
}

std::string stored_name(Session& session, int n) {
  UserRecord record{};
  READ_USER_NAME(session, n, &record, false);
  // A name may fill its field without a terminator, hence the bounded length.
  std::size_t len = strnlen(reinterpret_cast<const char*>(record.name), sizeof record.name);
  std::string name(reinterpret_cast<const char*>(record.name), len);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Names made outside the client (mrvtool, an import) may keep lower-case letters, which the upper-cased
// lookup never finds: such a name is found by its letters regardless of case, initials first.
int find_ignoring_case(Session& session, const std::string& name) {
  auto cap = [](std::uint8_t c) { return static_cast<std::uint8_t>(std::toupper(c)); };
  int found = 0;
  for_each_user_in_order(session, [&](int n) {
    const NameTableEntry& e = session.directory.names.entries[n];
    // The callback cannot end the scan, so `found` keeps the first match and skips the rest.
    // Comparing the initials in the table first spares a record read for other names. `name` must
    // not be empty, which look_up ensures.
    if (found || cap(e.first) != cap(static_cast<std::uint8_t>(name[0])) ||
        (name.size() > 1 && cap(e.second) != cap(static_cast<std::uint8_t>(name[1]))))
      return;
    if (compare_ignoring_case(stored_name(session, n), name) == 0) found = n;
  });
  return found;
}

int look_up(ClientShell& client, std::string name) {
  std::size_t colon = name.find(':');
  if (colon != std::string::npos) name.resize(colon);
  name = upper_name(name);
  if (name.empty()) return 0;
  int n = FIND_USER_BY_NAME(client.shell.session, name);
  return n > 0 ? n : find_ignoring_case(client.shell.session, name);
}

}  // namespace

int GET_NETWARE_CONNECTION(ClientShell& client) {
  // An answer of 0 is kept too, so a workstation without a connection is not asked again.
  if (!client.netware_connection) client.netware_connection = client.network.connection_number();
  return *client.netware_connection;
}

int GET_NETWARE_LOGIN_NAME(ClientShell& client) {
  int connection = GET_NETWARE_CONNECTION(client);
  if (connection == 0) return 0;
  client.network_login_name = upper_name(cut(client.network.connection_name(connection), 16));
  return 1;
}

void GET_VINES_LOGIN_NAME(win::HINSTANCE program, std::string& buffer) {
  buffer.clear();
  win::HINSTANCE library = LOAD_LIBRARY_BESIDE(program, "VNSAPI.DLL");
  // Win16 library loading reports failure as a value below 32, which is no handle and must not be
  // freed.
  if (static_cast<win::WORD>(library) < 32) return;
  if (win::FARPROC entry = win::GetProcAddress(library, "VnsGetUserName")) {
    char name[64] = {};
    entry.as<win::VnsGetUserNameProc>()(name);
    buffer.assign(name, strnlen(name, sizeof name));
    std::size_t at = buffer.find('@');
    if (at != std::string::npos) buffer.resize(at);
  }
  win::FreeLibrary(library);
}

int identify_user(ClientShell& client, std::string_view command_line, std::string_view environment) {
  Shell& shell = client.shell;
  std::string name;
  SwitchResult value;
  // The first source that supplies a name settles the matter: an unknown "/U NOBODY" leads to the
  // prompt, not on to MRVNAME or the ini file.
  if (GET_SWITCH(command_line, kSwitchUser, value, kUserNameLength)) {
    name = value.text;
  } else if (std::string env; GET_ENV_VALUE(environment, 1, env, kUserNameLength)) {
    name = env;
  } else {
    char ini[19] = {};
    win::GetPrivateProfileString("Mrvwin", "UserName", "", ini, sizeof ini, kIniFile);
    name = ini;
    if (name.empty()) {
      if (GET_NETWARE_LOGIN_NAME(client)) {
        name = client.network_login_name;
      } else if (client.vines_present) {
        // The StreetTalk name must already stand in network_login_name; nothing on this path calls
        // GET_VINES_LOGIN_NAME. Turning it round before the cut puts the last name first, so an
        // overlong name loses letters of the first name.
        name = cut(last_first(client.network_login_name), 16);
      }
    }
  }
  client.current_user_name = cut(name, kUserNameLength);
  int user = look_up(client, client.current_user_name);
  if (user == 0) {
    // The name prompt: a user who names himself here is looked up the same way.
    std::string typed;
    shell.prompt.kind = 0;
    if (!ACCEPT_STRING_DLG(shell, typed, kUserNameLength)) return 0;
    user = look_up(client, typed);
    if (user == 0) return 0;
  }
  // The record's spelling replaces what was typed. On a return of 0 the unmatched source name
  // stays in current_user_name.
  client.current_user_name = stored_name(shell.session, user);
  return user;
}

}  // namespace mrv::shell
