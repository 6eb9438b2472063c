/*
 * Settles on one user number by trying the sources in turn. Each step runs only while the number
 * is still 0, so the first source that answers wins. The manager's cases leave early through
 * START_AS_MANAGER; any other number is checked against its user record before it is accepted.
 */
#include "dos/mrv/startup/identify.h"

#include <algorithm>
#include <string>

#include "dos/mrv/startup/manager_start.h"
#include "dos/runtime/services/dos_services.h"
#include "store/base/text_ops.h"
#include "store/directory/dir_names.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/name_lookup.h"
#include "store/users/user_records.h"

namespace mrv::dos::mrv_client {
namespace {

constexpr std::size_t kVinesNameLength = 28;
static_assert(SYSMANAGER == kSystemManagerNumber, "the typed name and the switch give one manager");

// The network's name of this workstation's user, looked up; 0 when none.
int network_user(ui::Client& client, ClientRun& run) {
  Session& session = client.session;
  // A VINES name decides alone: if it matches no user, NetWare is not asked.
  if (!run.vines_name.empty())
    return find_logon_user(session, uppercase_name(PARSE_ADDRESS_LIST(run.vines_name), kVinesNameLength));
  std::string name;
  if (rt::GET_NETWARE_LOGIN_NAME(client.rt, run.work, name) == 0 || name.empty()) return 0;
  return find_logon_user(session, name);
}

bool deleted(Session& session, int user) {
  UserRecord record{};
  READ_USER_NAME(session, user, &record, false);
  // The flags count only when the record carries this user's number.
  return record.number == user && (record.flags & (kUserDeleted | kUserInactive));
}

}  // namespace

Identified identify_user(ui::Client& client, ClientRun& run, int linked_user, int& user) {
  Session& session = client.session;
  user = linked_user;
  // The switches' name comes upper-cased, leading blanks skipped.
  std::string named = run.switches.user_name;
  while (!named.empty() && named.back() == ' ') named.pop_back();
  // The trimmed copy serves this comparison only, so "SYSMANAGER" with blanks behind it still
  // matches; the lookup below gets the switch's name untrimmed.
  const bool manager_named = run.switches.name_given && named == kSysManagerName;
  if (user == 0 && (run.switches.manager_start || manager_named || COUNT_USERS(session).people == 0)) {
    START_AS_MANAGER(client);
    user = SYSMANAGER;
    return Identified::kManager;
  }
  if (user == 0 && run.switches.name_given) {
    user = find_logon_user(session, run.switches.user_name);
    if (user != 0) run.switches.reverify = true;
  }
  if (user == 0 && !run.switches.name_given && !(session.directory.header.options_c & kNoNetworkNames)) {
    user = network_user(client, run);
    run.identified_by_network = user != 0;
  }
  // Also reached when a /U name matches nobody, since the network step is then skipped. A negative
  // answer becomes 0 and so ends as kNobody.
  if (user == 0) user = std::max(ASK_USER_NAME(session, true), 0);
  if (user == SYSMANAGER) {
    START_AS_MANAGER(client);
    return Identified::kManager;
  }
  if (user == 0) return Identified::kNobody;
  if (deleted(session, user)) return Identified::kDeleted;
  return Identified::kUser;
}

}  // namespace mrv::dos::mrv_client
