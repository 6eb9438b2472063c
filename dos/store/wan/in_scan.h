// The DOS client's scans of incoming WAN files, with the log: what an import met (a short header, an
// availability file too long or copied short, a guest list cut off) becomes entries of the log file, at a
// log-on and a change of user as in the exchange cycle and the batch import of \in.
#pragma once

#include <functional>

#include "dos/store/files/dos_files.h"
#include "store/mail/gateway_scan.h"

namespace mrv::dos {

inline constexpr int kScanServerIn = 0x0002;

// The report of a scan: each import's entries logged; `failed` set when a file was refused (it went to BAD).
ImportReport logged_imports(DosFiles& files, bool& failed);

// What the client does when a scan asks for the main screen to be drawn anew (none: nothing to redraw).
using RedrawRequest = std::function<void()>;

// SCAN_IN_DIRECTORY: the user's \in imported (IMPORT_INCOMING's batch form, IMPORT_IN_DIRECTORY), then the
// main screen's redraw asked for, since the books behind it may have changed; the import's result.
int SCAN_IN_DIRECTORY(DosFiles& files, int user, const ImportReport& report, const RedrawRequest& redraw = {});

// SCAN_IN_IF_ASKED: with mode bit 0x2 the server's \in scanned (SCAN_IN_DIRECTORY for user 0); its result,
// else 1.
int SCAN_IN_IF_ASKED(DosFiles& files, int mode, const ImportReport& report, const RedrawRequest& redraw = {});

// The scan at a log-on and after a change of user: SCAN_GATEWAY with the server's gateway files (extension
// 000), its imports logged. Native messages (no extension) wait for the exchange cycle's scan of \in.
void scan_gateway_logged(DosFiles& files);

}  // namespace mrv::dos
