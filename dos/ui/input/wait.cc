#include "dos/ui/input/wait.h"

#include <chrono>

#include "dos/runtime/keys/hot_keys.h"
#include "dos/ui/input/client_keys.h"

namespace mrv::dos::ui {

int WAIT_KEY_OR_TIMEOUT(Client& client) {
  rt::take_pending_hot_key(client.rt);
  client.input.pending_pseudo_key = 0;
  using Clock = std::chrono::steady_clock;
  // A wake-up without a key would end a counted step early: the steps are measured on the clock.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(10) * client.input.wait_count;
  while (!IS_CLIENT_KEY_WAITING(client) && rt::pending_hot_key(client.rt) == 0 && Clock::now() < end) {
    block_for_input(client, 10);
  }
  return 0;
}

}  // namespace mrv::dos::ui
