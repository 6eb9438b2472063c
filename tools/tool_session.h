// The engine session that a subcommand works in: a headless UI that logs to standard error (or the
// subcommand's own UI), the system clock, the retry pause of --retry-pause-ms, and the directory store behind
// the user routines. Every command's data directory passes the one check that the programs make at start
// (an absolute directory on which files can be shared and locked); only init, which makes it, and path, which
// names a file without touching it, may start without one.
#pragma once

#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"
#include "tools/mrvtool.h"

namespace mrv::tool {

inline void need_data_directory(const std::string& directory) {
  if (auto v = dosfs::validate_data_directory(directory); !v.ok())
    throw std::runtime_error("not a data directory: " + directory);
}

enum class DataDirectory { kMustExist, kMayBeMissing };

// The moment the commands of this process take for now: the system clock's unless a run fixes one (the demo
// is made as on the morning of its day, so that what it enters as news is news at whatever hour it is made).
inline const Clock*& fixed_tool_clock() {
  static const Clock* fixed = nullptr;
  return fixed;
}

struct ToolSession {
  explicit ToolSession(const Args& args, StoreUi* own_ui = nullptr,
                       DataDirectory directory = DataDirectory::kMustExist)
      : clock(fixed_tool_clock() ? *fixed_tool_clock() : system_clock),
        session(make_session({args.data(), own_ui ? *own_ui : ui, clock})) {
    if (directory == DataDirectory::kMustExist) need_data_directory(session.data_directory);
    if (args.has("retry-pause-ms"))
      session.retry.pause = std::chrono::milliseconds(Args::number(args.option("retry-pause-ms")));
  }
  HeadlessUi ui{std::cerr};
  SystemClock system_clock;
  const Clock& clock;
  Session session;
};

}  // namespace mrv::tool
