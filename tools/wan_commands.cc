// mrvtool wan: a data directory made a post office of the WAN as the manager's WAN screens would make it.
// config writes wancfg.dat and runs the WAN start-up (the names stored in the header, the gateway scan on, this
// office's own directory entry, the mail directories); link makes another post office known (its server entry
// and its people as remote entries, an outbox for it); status shows what the office knows and what waits in its
// mail directories; scan runs the gateway scan as the DOS client does at a log-on; postusers imports
// postuser.dat as the DOS client's batch modes 64 to 16385 do.
#include <nlohmann/json.hpp>

#include <cstring>
#include <iostream>

#include "dos/store/files/dos_files.h"
#include "dos/store/maintenance/directory_indexes.h"
#include "dos/store/wan/post_user_import.h"
#include "dos/store/wan/wan_start.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_format.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dir_names.h"
#include "store/directory/dirstr.h"
#include "store/files/file_check.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/mail/gateway_scan.h"
#include "store/mail/mail_paths.h"
#include "store/mail/send_plan.h"
#include "store/mail/wan_config.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kLastPerson = 1200;

Args with_data(const Args& args, const std::string& data) {
  Args other = args;
  other.options["data"] = data;
  return other;
}

std::string required(const Args& args, const char* name) {
  if (!args.has(name)) throw UsageError(std::string("--") + name + " is required");
  return args.option(name);
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The directory's entries in use, read without the lock, as an inspection.
std::vector<std::pair<std::uint32_t, DirEntry>> entries_of(Session& session) {
  std::vector<std::pair<std::uint32_t, DirEntry>> out;
  auto bytes = read_whole_file(BUILD_DATA_PATH(session, kDirectoryFile, 0));
  if (!bytes) return out;
  for (std::uint32_t id = 1; GET_DIR_ENTRY_OFFSET(id) + kDirEntrySize <= bytes->size(); ++id) {
    DirEntry e{};
    std::memcpy(&e, bytes->data() + GET_DIR_ENTRY_OFFSET(id), sizeof e);
    if (!(e.flags & kDirFree)) out.emplace_back(id, e);
  }
  return out;
}

// The mail files of a directory (a BAD directory's log is none), 0 when it is missing.
int files_in(const std::string& directory) {
  int n = 0;
  for (const std::string& path : files_in_written_order(directory, "*.*"))
    if (path.substr(path.find_last_of('\\') + 1) != "BAD.LOG") ++n;
  return n;
}

int wan_config(const Args& args) {
  const std::string server = upper(required(args, "server"));
  const std::string gateway = upper(required(args, "gateway"));
  if (!is_gateway_name(gateway)) throw UsageError("--gateway is a name of one to eight letters, digits, _ $ -");
  if (server.empty() || server.size() > 34) throw UsageError("--server is a name of at most 34 characters");
  ToolSession t(args);
  Session& s = t.session;
  LOAD_SYSTEM_HEADER(s);
  WanConfig written;
  written.server = server;
  written.gateway = gateway;
  if (args.has("time")) written.time_zone_hours = static_cast<int>(Args::number(args.option("time")));
  if (args.has("msg")) written.message = utf8_to_oem(args.option("msg"));
  dosfs::remove(BUILD_DATA_PATH(s, kWanConfig, 0));
  if (!WRITE_WAN_CONFIG(s, written)) throw std::runtime_error("cannot write " + BUILD_DATA_PATH(s, kWanConfig, 0));
  // The WAN start-up: the names into the header, then this office's entry under its gateway name.
  const auto config = READ_WAN_CONFIG(s);
  if (!config || config->gateway != gateway)
    throw std::runtime_error("wancfg.dat was not taken: " + (s.journal.lines().empty() ? std::string() : s.journal.lines().back()));
  STORE_WAN_CONFIG(s, *config);
  s.directory.settings.wan_exchange = true;
  SET_SYSTEM_OPTIONS_C(s, kOptionGatewayScan, true);
  ENSURE_LOCAL_SERVER(s);
  if (!make_mail_directories(s)) throw std::runtime_error("cannot make the mail directories");
  print_json(Json{{"server", s.directory.settings.server_name},
                  {"gateway", s.directory.settings.gateway_name},
                  {"time_zone", s.directory.settings.time_zone_hours}});
  return 0;
}

int wan_link(const Args& args) {
  const std::string peer_data = required(args, "peer");
  // The peer's names and people, as its own header and namestr.dat give them.
  ToolSession p(with_data(args, peer_data));
  LOAD_SYSTEM_HEADER(p.session);
  const std::string peer = p.session.directory.settings.gateway_name;
  if (peer.empty()) throw std::runtime_error("the peer has no gateway name: run wan config there first");
  struct Person {
    std::string name, address;
  };
  std::vector<Person> people;
  for (int n = 1; n <= kLastPerson; ++n) {
    if (!IS_NUMBER_IN_USE(p.session, n) || IS_RESOURCE(p.session, n)) continue;
    UserRecord r{};
    READ_USER_NAME(p.session, n, &r, false);
    DirEntry own{};
    if (r.dir_id != 0) READ_DIR_ENTRY(p.session, 0, r.dir_id, own);
    const std::string address(field_text(own.address));
    people.push_back({std::string(field_text(r.name)), address.empty() ? peer : address});
  }

  ToolSession t(args);
  Session& s = t.session;
  LOAD_SYSTEM_HEADER(s);
  if (s.directory.settings.gateway_name.empty()) throw std::runtime_error("no gateway name here: run wan config first");
  if (peer == s.directory.settings.gateway_name) throw std::runtime_error("the peer is this post office");
  if (FIND_DIR_ID_BY_NAME(s, peer) == 0 && ADD_DIRECTORY_NAME(s, peer) != 1)
    throw std::runtime_error("the server entry " + peer + " could not be added");
  Json remote = Json::array();
  for (const Person& person : people) {
    DirEntry e{};
    std::copy_n(person.name.begin(), std::min(person.name.size(), sizeof e.name - 1), e.name);
    std::copy_n(person.address.begin(), std::min(person.address.size(), sizeof e.address - 1), e.address);
    std::copy_n(peer.begin(), std::min(peer.size(), sizeof e.gateway - 1), e.gateway);
    e.flags = kDirPeerUser;
    DirHeader header{};
    DirAddOptions options;
    options.leave_existing = true;  // a name already known here keeps its entry
    const std::uint32_t id = ADD_DIR_ENTRY(s, 0, e, header, options);
    if (id != 0) remote.push_back(Json{{"id", id}, {"name", oem_to_utf8(person.name)}});
  }
  const auto outbox = MAKE_OUTBOX_DIR(s, peer);
  if (!outbox) throw std::runtime_error("no outbox for " + peer);
  print_json(Json{{"peer", peer}, {"remote", remote}});
  return 0;
}

int wan_status(const Args& args) {
  ToolSession t(args);
  Session& s = t.session;
  LOAD_SYSTEM_HEADER(s);
  const HeaderSettings& h = s.directory.settings;
  Json peers = Json::array(), remote = Json::array();
  for (const auto& [id, e] : entries_of(s)) {
    const std::string name(field_text(e.name));
    if ((e.flags & kDirPeerUser) && e.user == 0)
      remote.push_back(Json{{"id", id},
                            {"name", oem_to_utf8(name)},
                            {"gateway", oem_to_utf8(field_text(e.gateway))},
                            {"address", oem_to_utf8(field_text(e.address))}});
    else if (e.user == 0 && (e.flags & kDirMailAddress) && name != h.gateway_name && is_gateway_name(name))
      peers.push_back(name);
  }
  Json waiting = Json::object();
  const std::string d = s.data_directory;
  waiting["IN"] = files_in(d + "\\in");
  waiting["IN\\BAD"] = files_in(d + "\\in\\BAD");
  dosfs::FindData found;
  for (dosfs::Status st = dosfs::find_first(d + "\\out\\*.*", dosfs::kAttrDirectory, found); st.ok();
       st = dosfs::find_next(found)) {
    const std::string name(found.name);
    if ((found.attribute & dosfs::kAttrDirectory) && name != "." && name != "..")
      waiting["OUT\\" + name] = files_in(d + "\\out\\" + name);
  }
  waiting["AVAIL\\IN"] = files_in(d + "\\avail\\in");
  waiting["AVAIL\\OUT"] = files_in(d + "\\avail\\out");
  print_json(Json{{"server", h.server_name},
                  {"gateway", h.gateway_name},
                  {"time_zone", h.time_zone_hours},
                  {"wan", h.wan_exchange},
                  {"gateway_scan", (h.runtime_options & kOptionGatewayScan) != 0},
                  {"peers", peers},
                  {"remote", remote},
                  {"waiting", waiting}});
  return 0;
}

// The DOS client's scan at a log-on: \miscout, the user's files, the server's files.
int wan_scan(const Args& args) {
  ToolSession t(args);
  Session& s = t.session;
  LOAD_SYSTEM_HEADER(s);
  const int user = Args::number(required(args, "user"));
  if (user < 1 || user > kLastPerson || !IS_NUMBER_IN_USE(s, user))
    throw std::runtime_error("no user " + std::to_string(user) + " in use");
  if (!(s.directory.settings.runtime_options & kOptionGatewayScan))
    throw std::runtime_error("the gateway scan is off here: run wan config first");
  const std::string in = s.data_directory + "\\in";
  const int before = files_in(in), bad_before = files_in(in + "\\BAD");
  s.client.current_user = user;
  SCAN_GATEWAY(s, {.server = true});
  print_json(Json{{"taken", before - files_in(in)}, {"refused", files_in(in + "\\BAD") - bad_before}});
  return 0;
}

// The import of postuser.dat as a batch start of the DOS client runs it; the prune's question answered as /K
// would.
int wan_postusers(const Args& args) {
  const int mode = args.has("mode") ? Args::number(args.option("mode")) : dos::kImportPostUsers;
  if (mode != dos::kImportPostUsers && mode != dos::kImportPostUsersRebuild && mode != dos::kImportPostUsersOnly &&
      mode != dos::kRemovePostUsers)
    throw UsageError("--mode is 64, 65, 16384 or 16385");
  ToolSession t(args);
  Session& s = t.session;
  dos::DosFiles files(s);
  LOAD_SYSTEM_HEADER(s);
  dos::TAKE_WAN_CONFIG(files, true);
  dos::PostUserImport options;
  options.batch_mode = mode;
  options.prune_yes = args.has("yes");
  dos::PostUserCounts counts;
  const int ran = dos::IMPORT_POST_USERS(files, options, &counts);
  if (ran == 1 && (mode == dos::kImportPostUsers || mode == dos::kImportPostUsersRebuild))
    dos::REBUILD_INDEXES_BATCH(s);
  print_json(Json{{"ran", ran == 1},
                  {"records", counts.records},
                  {"users_made", counts.users_made},
                  {"entries_made", counts.entries_made},
                  {"updated", counts.updated},
                  {"deleted", counts.deleted},
                  {"deactivated", counts.deactivated},
                  {"refused", counts.refused},
                  {"pruned", counts.pruned}});
  return 0;
}

}  // namespace

int cmd_wan(const Args& args) {
  if (args.words.size() != 1) throw UsageError("wan needs config, link, status, scan or postusers");
  const std::string& what = args.words[0];
  if (what == "config") return wan_config(args);
  if (what == "link") return wan_link(args);
  if (what == "status") return wan_status(args);
  if (what == "scan") return wan_scan(args);
  if (what == "postusers") return wan_postusers(args);
  throw UsageError("wan needs config, link, status, scan or postusers");
}

}  // namespace mrv::tool
