// The wait of a box or a pause: in steps of 10 ms until a key or mouse event waits, a pseudo key (a hot key the
// keyboard handler caught) arrives, or the wait count's steps have passed.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

int WAIT_KEY_OR_TIMEOUT(Client& client);

// Sets the wait count for its lifetime and puts the former one back.
class WaitCountScope {
 public:
  WaitCountScope(Client& client, std::uint16_t count) : client_(client), former_(client.input.wait_count) {
    client.input.wait_count = count;
  }
  ~WaitCountScope() { client_.input.wait_count = former_; }
  WaitCountScope(const WaitCountScope&) = delete;
  WaitCountScope& operator=(const WaitCountScope&) = delete;

 private:
  Client& client_;
  std::uint16_t former_;
};

}  // namespace mrv::dos::ui
