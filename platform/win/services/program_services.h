// The state of the program services of one system: their settings, the error mode, the requests made of help,
// sounds and the paging library (kept so that tests can see them), the clipboard and window properties.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/services/clipboard.h"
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
};

}  // namespace mrv::win
