/*
 * Drives one WAN exchange cycle: after two early exits the steps run in a fixed order, and their
 * failures are gathered in one outcome instead of ending the cycle. The session holds the shared
 * state: its settings choose the steps, and its batch mode is changed for the length of the cycle.
 * Program runs go through RUN_GATEWAY_PROGRAM; availability files go one at a time from
 * DISTRIBUTE_AVAILABILITY to SEND_AVAIL_FILE_TO_SERVERS.
 */
#include "dos/store/wan/exchange_cycle.h"

#include <vector>

#include "dos/store/log/log_file.h"
#include "dos/store/programs/swapped_run.h"
#include "dos/store/wan/in_scan.h"
#include "platform/dos/vpc/dos_paths.h"
#include "store/directory/departments.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/directory/group_files.h"
#include "store/directory/name_index.h"
#include "store/index/btree.h"
#include "store/mail/address_list.h"
#include "store/mail/gateway_scan.h"
#include "store/mail/mail_paths.h"
#include "store/users/namestr_file.h"

namespace mrv::dos {

namespace {

constexpr std::size_t kReadPiece = 0x10000;
constexpr int kCycleInScan = 3;  // the cycle's mode of SCAN_IN_IF_ASKED (bit 0x2: the server's \in)

// Without a runtime there is no machine to translate for, and the path stays as it is.
std::string dos_form(DosFiles& files, const std::string& path) {
  return files.runtime ? vpc::with_dos_paths(files.runtime->machine, path) : path;
}

std::string avail_out_directory(const Session& session) { return session.data_directory + "\\avail\\out"; }

// No value means that the open or a read failed; an empty file gives an empty vector, so the two
// can be told apart. The handle is a plain one and has to be closed on both ways out.
std::optional<std::vector<std::uint8_t>> read_whole(const std::string& path) {
  auto opened = dosfs::open(path, dosfs::kDenyNone);
  if (!opened.ok()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> piece(kReadPiece);
  for (;;) {
    auto got = dosfs::read(opened.value, piece);
    if (!got.ok()) {
      dosfs::close(opened.value);
      return std::nullopt;
    }
    if (got.value == 0) break;
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + got.value);
  }
  dosfs::close(opened.value);
  return bytes;
}

// The copy appears whole under the file's name in the outbox, or not at all.
bool copy_into_outbox(Session& session, const std::string& name, const std::vector<std::uint8_t>& bytes,
                      const std::string& server) {
  const auto outbox = MAKE_OUTBOX_DIR(session, server);
  if (!outbox) return false;
  const std::string target = *outbox + (outbox->ends_with("\\") ? "" : "\\") + name;
  // An older copy of the name may or may not be there, so this result is ignored; only
  // create_whole decides.
  dosfs::remove(target);
  return dosfs::create_whole(target, bytes).ok();
}

// The import's copies keep the cycle's flags while the cycle runs.
class BatchModeScope {
 public:
  BatchModeScope(Session& session, int mode) : session_(session), was_(session.exchange.batch_mode) {
    session.exchange.batch_mode = mode;
  }
  // Runs on a normal return and when an exception unwinds the cycle, so the mode does not leak
  // into later imports.
  ~BatchModeScope() { session_.exchange.batch_mode = was_; }
  BatchModeScope(const BatchModeScope&) = delete;
  BatchModeScope& operator=(const BatchModeScope&) = delete;

 private:
  Session& session_;
  int was_;
};

void report_run_error(DosFiles& files, const ExchangeCycle& cycle, std::string_view path, std::string_view tail,
                      std::int32_t code) {
  const std::string_view text = program_run_error_text(code);
  // The tail is cut at its carriage return to keep the entry on one line; code 1 is logged as "
  // (1)" followed by the tail.
  APPEND_LOG_ENTRY(files, "ERROR:", std::string(text) + std::string(path),
                   " (" + std::to_string(code) + ")" + std::string(tail.substr(0, tail.find('\r'))));
  if (cycle.show_error) cycle.show_error(text, path);
}

}  // namespace

std::string gateway_program_tail(std::string_view data_directory, std::string_view gateway, int mode) {
  std::string tail = "  /DD" + std::string(data_directory);
  if (tail.empty() || tail.back() != '\\') tail += '\\';
  tail += " /G" + std::string(gateway) + (mode == kGatewayOutbound ? " /O" : " /I") + "\r";
  return tail;
}

std::string_view program_run_error_text(std::int32_t code) {
  switch (code) {
    case -8: return " ERROR-Memory Alloc. ";
    case -5: case -4: case -3: case -2: return " ERROR: Cannot access file ";
    default: return " DOS error ";
  }
}

std::int32_t RUN_GATEWAY_PROGRAM(DosFiles& files, const ExchangeCycle& cycle, int mode) {
  if (cycle.gateway_options & kGatewayNoProgram) return 0;
  Session& session = files.session;
  std::string path = cycle.program_directory;
  // Dropped first so that "T:\" and "T:" both give "T:\RELAYX.EXE".
  if (!path.empty() && path.back() == '\\') path.pop_back();
  path += "\\RELAYX.EXE";
  const std::string tail = gateway_program_tail(dos_form(files, session.data_directory),
                                                session.directory.settings.gateway_name, mode);
  const std::int32_t code = cycle.run_program ? cycle.run_program(files, path, tail)
                                              : RUN_PROGRAM_SWAPPED(files, path, tail);
  // A gateway program that ends with a code of its own failed too; only 0 is success.
  if (code != 0) report_run_error(files, cycle, path, tail, code);
  return code;
}

bool SEND_AVAIL_FILE_TO_SERVERS(Session& session, const std::string& path) {
  const auto bytes = read_whole(path);
  if (!bytes) return false;
  // A path without a backslash is taken whole, since npos + 1 is 0.
  const std::string name = path.substr(path.find_last_of('\\') + 1);
  const std::string& own = session.directory.settings.gateway_name;
  std::vector<std::string> servers;
  {
    // The block only collects names. The copies are written after it, when the saver and the
    // directory file have gone out of scope.
    GroupSelectionSaver saver(session);
    // Set before the group is selected and the files are opened, so that the entries walked below
    // are servers.
    session.opener.use_sname_index = true;
    SELECT_GROUP_NUMBER(session, 0);
    DirFile file(session, 0);
    BTreeIndex record;
    BTreeIndex* index = OPEN_NAME_INDEX(session, nullptr, record);
    if (!index) return false;
    IndexKey key{};
    REWIND_INDEX(*index);
    while (GET_NEXT_KEY(key, *index) == 1) {
      if (key.key_text().empty()) continue;
      DirEntry entry{};
      READ_DIR_ENTRY(session, file.handle(), key.record, entry);
      // Only the first address counts: "SOUTH+NORTH" names SOUTH as the receiver.
      const MailAddress first = PARSE_ADDRESS_LIST(session, field_text(entry.address)).address;
      // A server without an address receives nothing; this server writes nothing to itself.
      if (first.name.empty() || first.name == own) continue;
      servers.push_back(first.name);
    }
  }
  bool every = true;
  // The copy stands left of the &&, so it is tried for each server even after one has failed; with
  // the operands swapped, the first failure would stop the rest.
  for (const std::string& server : servers) every = copy_into_outbox(session, name, *bytes, server) && every;
  return every;
}

bool DISTRIBUTE_AVAILABILITY(DosFiles& files, const ExchangeCycle& cycle) {
  // Distribution switched off counts as success, not as a failed cycle.
  if (cycle.gateway_options & kGatewayNoDistribution) return true;
  Session& session = files.session;
  const std::string directory = avail_out_directory(session);
  bool all_went = true;
  for (const std::string& path : files_in_written_order(directory, "*.")) {
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    // Deleted only when every server got its copy: otherwise it goes again next cycle.
    if (!SEND_AVAIL_FILE_TO_SERVERS(session, path)) {
      APPEND_LOG_ENTRY(files, "ERROR:", "availability file not sent to every server: ", name);
      all_went = false;
      continue;
    }
    // A file that cannot be deleted ends the pass at once; those after it wait for the next cycle.
    if (!dosfs::remove(path).ok()) return false;
  }
  return all_went;
}

CycleOutcome RUN_WAN_EXCHANGE_CYCLE(DosFiles& files, const ExchangeCycle& cycle) {
  Session& session = files.session;
  const HeaderSettings& settings = session.directory.settings;
  CycleOutcome outcome;
  if (!settings.wan_exchange) {
    APPEND_LOG_ENTRY(files, "WAN:", "exchange cycle requested, WAN exchange is off");
    outcome.requested_only = true;
    return outcome;
  }
  // Without a gateway name the cycle ends quietly, with neither flag set and nothing logged here.
  if (settings.gateway_name.empty()) return outcome;
  const BatchModeScope batch(session, cycle.batch_mode);
  // The report keeps a reference to outcome.failed, so files refused by either scan mark the cycle
  // failed without a result being passed back.
  const ImportReport log = logged_imports(files, outcome.failed);
  GatewayScanOptions scan;
  scan.batch_mode = cycle.batch_mode;
  scan.cycle = true;
  scan.report = log;
  SCAN_GATEWAY(session, scan);
  const bool exchange = (settings.runtime_options & kOptionAvailability) != 0;
  if (exchange) {
    // Since |= does not short-circuit, each step runs whatever became of the one before.
    outcome.failed |= RUN_GATEWAY_PROGRAM(files, cycle, kGatewayOutbound) != 0;
    outcome.failed |= !DISTRIBUTE_AVAILABILITY(files, cycle);
  }
  // The report may set outcome.failed during this call. The right side of |= is evaluated first
  // (C++17), so that setting is kept, and a result of 0 adds a failure of its own.
  outcome.failed |= SCAN_IN_IF_ASKED(files, kCycleInScan, log, cycle.redraw_main_screen) == 0;
  if (exchange) {
    outcome.failed |= RUN_GATEWAY_PROGRAM(files, cycle, kGatewayInbound) != 0;
    SYNC_DEPARTMENT_GROUPS(session);
  }
  return outcome;
}

}  // namespace mrv::dos
