// The template behind read_or.
#pragma once

#include "store/base/errors.h"

namespace mrv::monitor {

// Sets the opener's quiet switch for one read and puts the old one back.
class QuietOpens {
 public:
  QuietOpens(Session& session, bool quiet) : policy_(session.opener.policy), old_(policy_.quiet) {
    policy_.quiet = quiet || old_;
  }
  ~QuietOpens() { policy_.quiet = old_; }
  QuietOpens(const QuietOpens&) = delete;
  QuietOpens& operator=(const QuietOpens&) = delete;

 private:
  OpenPolicy& policy_;
  bool old_;
};

template <typename T, typename Read>
T read_or(MonitorFiles& files, bool quiet, T absent, Read&& read) {
  QuietOpens scope(files.session, quiet);
  try {
    return read();
  } catch (const FatalStoreError&) {
    return absent;
  }
}

}  // namespace mrv::monitor
