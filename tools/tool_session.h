// The engine session that a subcommand works in: a headless UI that logs to standard error (or the
// subcommand's own UI), the system clock, the retry pause of --retry-pause-ms, and the directory store behind
// the user routines.
#pragma once

#include <iostream>

#include "store/base/session.h"
#include "tools/mrvtool.h"

namespace mrv::tool {

struct ToolSession {
  explicit ToolSession(const Args& args, StoreUi* own_ui = nullptr)
      : session(make_session({args.data(), own_ui ? *own_ui : ui, clock})) {
    if (args.has("retry-pause-ms"))
      session.retry.pause = std::chrono::milliseconds(Args::number(args.option("retry-pause-ms")));
  }
  HeadlessUi ui{std::cerr};
  SystemClock clock;
  Session session;
};

}  // namespace mrv::tool
