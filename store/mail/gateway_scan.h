// The gateway scan: what other programs left in D\miscout becomes outgoing mail, and what the gateway delivered
// into D\in is imported. Incoming files are taken in the order they were written (their time stamp, then their
// name), so a cancellation is never applied before its invitation. A file that is imported or applied is
// deleted; one that is refused goes to D\in\BAD with a line in BAD.LOG; one that cannot be opened now (another
// program still holds it) is skipped and stays for the next scan.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/base/session.h"
#include "store/exchange/import_incoming.h"

namespace mrv {

// The files of the directory that match the pattern, oldest first (ties by name).
std::vector<std::string> files_in_written_order(const std::string& directory, const std::string& pattern);

// CONVERT_MISCOUT_FILES: each \miscout file with its "Ok" mark converted or copied to an outbox and deleted; a
// file whose conversion cannot start, or whose copy fails, stays.
void CONVERT_MISCOUT_FILES(Session& session);

// What each import of a scan came to, for a client that logs it.
using ImportReport = std::function<void(const ImportOutcome&)>;

// IMPORT_GATEWAY_FILES: the files of D\in for user n (extension n in three digits, 000 for the server); none
// for a user above 999, who has no such extension.
int IMPORT_GATEWAY_FILES(Session& session, int user, const ImportReport& report = {});

// IMPORT_IN_DIRECTORY: the batch import of D\in's files without extension, then of its "*.WAI" files; 0 when a
// file could not be opened for another reason than a denied access (it stays), else 1. The file list is
// taken once: a file that stays (held open, or its move into BAD failed) is tried again only by the next scan.
int IMPORT_IN_DIRECTORY(Session& session, int user, const ImportReport& report = {});

// The server's incoming files: those the gateway left for it (extension 000), then those a post office
// delivered under their own names (no extension, "*.WAI"), as the WAN cycle's scan of \in takes them.
int import_server_files(Session& session, const ImportReport& report = {});

struct GatewayScanOptions {
  int batch_mode = 0;
  bool server = false;  // the DOS client's scan: the server's files too, at every scan
  // With `server`: the server's native messages too (no extension, "*.WAI"). The DOS client's log-on takes the
  // gateway's files alone and leaves those to the exchange cycle's scan of \in.
  bool native = true;
  // The DOS client's exchange cycle: \miscout converted in batch mode 4 only; the current user's files (a user
  // 1..1200) and then the server's imported, but not in batch mode 4 without option 0x0800.
  bool cycle = false;
  ImportReport report;  // what each import came to, for a client that logs it
};

// SCAN_GATEWAY (with system option C 0x0800 and a current user): \miscout converted, the current user's files
// imported, and in the batch mode 4 (or with `server`) the server's too.
void SCAN_GATEWAY(Session& session, const GatewayScanOptions& options = {});

}  // namespace mrv
