// The state of the program services of one system: their settings, the error mode, the requests made of help,
// sounds and the paging library (kept so that tests can see them), the clipboard and window properties.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/services/clipboard.h"
#include "platform/win/services/printer_list.h"
#include "platform/win/services/service_options.h"
#include "platform/win/core/types.h"

namespace mrv::win {

struct HelpRequest {
  std::string file;
  UINT command = 0;
  DWORD data = 0;
  friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

struct PageSent {
  std::string pager;
  std::string text;
  friend bool operator==(const PageSent&, const PageSent&) = default;
};

// A DOS session's window that the desktop keeps itself (when no registry shares the user's windows).
struct DosBox {
  int pidfd = -1;  // readable once the session has ended
  HWND hwnd;
};

struct ProgramServices {
  explicit ProgramServices(ServiceOptions o) : options(std::move(o)) {}
  ServiceOptions options;
  UINT error_mode = 0;
  std::vector<HelpRequest> help_requests;
  std::vector<std::string> sounds;  // each sound played, by file name
  std::vector<PageSent> pages;
  ClipboardState clipboard;
  std::map<WORD, std::map<std::string, WORD>> props;  // by window, then by name in capitals
  std::string dos_environment;                        // GetDOSEnvironment's block
  std::vector<std::string> dos_sessions;              // the DOS sessions WinExec started, by name
  std::map<int, DosBox> dos_boxes;                    // by the session's process, while it runs
  std::optional<HostPrinters> host_printers;          // asked of the host once
};

}  // namespace mrv::win
