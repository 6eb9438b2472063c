// mrvtool path, open and hold: the opener as another client sees it.
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <thread>

#include "store/base/errors.h"
#include "store/files/opener.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

// Shows the store's file opener at work from the command line: the path it builds, the result of
// an open, or a file held open for some seconds so that other processes can run into it. Opening
// and holding share open_as_client, and on failure they read the details that the opener left in
// the session.
void need_words(const Args& args, std::size_t n, const char* what) {
  if (args.words.size() != n) throw UsageError(std::string("expected ") + what);
}

// Opens through OPEN_DATA_FILE with the normal retries; a fatal report becomes a failed result.
SharedFile open_as_client(ToolSession& t, const Args& args, bool& failed) {
  // Cleared first, because the callers pass a bool they have not initialised.
  failed = false;
  try {
    return OPEN_DATA_FILE(t.session, Args::number(args.words[0]), Args::number(args.words[1]),
                          static_cast<std::uint8_t>(Args::number(args.words[2])));
  } catch (const FatalStoreError&) {
    failed = true;
    return {};
  }
}

}  // namespace

int cmd_path(const Args& args) {
  need_words(args, 2, "CODE USER");
  // Only a path is built, so the directory need not exist.
  ToolSession t(args, nullptr, DataDirectory::kMayBeMissing);
  std::cout << BUILD_DATA_PATH(t.session, Args::number(args.words[0]), Args::number(args.words[1])) << "\n";
  return 0;
}

int cmd_open(const Args& args) {
  need_words(args, 3, "CODE USER MODE");
  ToolSession t(args);
  bool failed;
  SharedFile f = open_as_client(t, args, failed);
  nlohmann::ordered_json out;
  out["ok"] = static_cast<bool>(f);
  // A refused open is a result to report, not a failure of the command, so the exit status stays
  // 0.
  if (!f) {
    out["dos_error"] = t.session.opener.last_open_error;
    out["attempts"] = t.session.opener.last_open_attempts;
  }
  print_json(out);
  return 0;
}

int cmd_hold(const Args& args) {
  need_words(args, 4, "CODE USER MODE SECONDS");
  ToolSession t(args);
  bool failed;
  SharedFile f = open_as_client(t, args, failed);
  if (!f) {
    std::cerr << "mrvtool: cannot open " << t.session.opener.data_path << " (DOS error "
              << t.session.opener.last_open_error << ")\n";
    return 1;
  }
  // The flush matters: a process waiting on a pipe must see the word before the sleep begins. The
  // file stays open because f lives until the return.
  std::cout << "held" << std::endl;
  std::this_thread::sleep_for(std::chrono::seconds(Args::number(args.words[3])));
  return 0;
}

}  // namespace mrv::tool
