// The DOS client's scans of incoming WAN files, with the log: what an import met (a short header, an
// availability file too long or copied short, a guest list cut off) becomes entries of the log file, at a
// log-on and a change of user as in the exchange cycle and the batch import of \in.
#pragma once

#include "dos/store/files/dos_files.h"
#include "store/mail/gateway_scan.h"

namespace mrv::dos {

inline constexpr int kScanServerIn = 0x0002;

// The report of a scan: each import's entries logged; `failed` set when a file was refused (it went to BAD).
ImportReport logged_imports(DosFiles& files, bool& failed);

// SCAN_IN_IF_ASKED: with mode bit 0x2 the server's \in scanned (IMPORT_IN_DIRECTORY for user 0); its result,
// else 1.
int SCAN_IN_IF_ASKED(DosFiles& files, int mode, const ImportReport& report);

// The scan at a log-on and after a change of user: SCAN_GATEWAY with the server's files, its imports logged.
void scan_gateway_logged(DosFiles& files);

}  // namespace mrv::dos
