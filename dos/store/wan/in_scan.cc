/*
 * Ties the store's import scans to the log through one report callback, and asks for a redraw
 * after a scan of \in.
 */
#include "dos/store/wan/in_scan.h"

#include "dos/store/log/log_file.h"

namespace mrv::dos {

// The callback holds both arguments by reference, so they must outlive it; it sets the flag but
// never clears it.
ImportReport logged_imports(DosFiles& files, bool& failed) {
  return [&files, &failed](const ImportOutcome& out) {
    LOG_IMPORT_OUTCOME(files, out);
    if (out.fault) failed = true;
  };
}

int SCAN_IN_DIRECTORY(DosFiles& files, int user, const ImportReport& report, const RedrawRequest& redraw) {
  const int result = IMPORT_IN_DIRECTORY(files.session, user, report);
  if (redraw) redraw();
  return result;
}

int SCAN_IN_IF_ASKED(DosFiles& files, int mode, const ImportReport& report, const RedrawRequest& redraw) {
  if (!(mode & kScanServerIn)) return 1;
  return SCAN_IN_DIRECTORY(files, 0, report, redraw);
}

void scan_gateway_logged(DosFiles& files) {
  bool refused = false;
  SCAN_GATEWAY(files.session, {.server = true, .native = false, .report = logged_imports(files, refused)});
}

}  // namespace mrv::dos
