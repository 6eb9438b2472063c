// The engine session that a subcommand works in: a headless UI that logs to standard error, the system clock,
// and the retry pause of --retry-pause-ms.
#pragma once

#include <iostream>

#include "store/session.h"
#include "tools/mrvtool.h"

namespace mrv::tool {

struct ToolSession {
  explicit ToolSession(const Args& args) : session(args.data(), ui, clock) {
    if (args.has("retry-pause-ms"))
      session.retry.pause = std::chrono::milliseconds(Args::number(args.option("retry-pause-ms")));
  }
  HeadlessUi ui{std::cerr};
  SystemClock clock;
  Session session;
};

}  // namespace mrv::tool
