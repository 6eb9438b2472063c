/*
 * Waits for input by alternating a short block on the keyboard with checks for keys, mouse events
 * and hot keys, and runs the timed duties in between. Input is looked at before the duties on each
 * pass, so a key already waiting returns before any duty runs. The key reader loops over the wait
 * and ignores its result: a request ends one wait, but not the read.
 */
#include "dos/ui/idle/idle_loop.h"

#include <chrono>

#include "dos/runtime/keys/hot_keys.h"
#include "dos/store/probes/machine_probes.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"

namespace mrv::dos::ui {
namespace {

constexpr auto kDutyInterval = std::chrono::seconds(1);
constexpr std::uint16_t kRequestBits = 0x000F;

bool same_day(const rt::DosDate& a, const rt::DosDate& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

// True when the notifier asked for something the caller must do.
bool run_duties(Client& client) {
  // Copied before READ_NOW refreshes run.today, or the day change could not be seen.
  const rt::DosDate before = client.run.today;
  READ_NOW(client);
  if (same_day(before, client.run.today)) {
    SHOW_CLOCK(client);
  } else if (client.parts.draw_month_calendar) {
    client.parts.draw_month_calendar();
  }
  if (client.run.notifier_link_off) return false;
  const std::uint16_t request = TAKE_NOTIFIER_REQUEST(client.files);
  if ((request & kRequestBits) == 0) return false;
  client.run.notifier_request = request;
  return true;
}

}  // namespace

int IDLE_UNTIL_KEY(Client& client) {
  if (client.run.first_wait && client.session.client.current_user != client.run.start_user) {
    client.run.first_wait = false;
  }
  using Clock = std::chrono::steady_clock;
  // Due at once, so the first pass without input runs the duties. Later ones are timed from the
  // start of the previous run, so missed seconds are not made up for.
  Clock::time_point next_duty = Clock::now();
  for (;;) {
    if (IS_CLIENT_KEY_WAITING(client) || client.input.pending_pseudo_key != 0 || rt::pending_hot_key(client.rt) != 0)
      return 0;
    if (client.run.idle_duties && Clock::now() >= next_duty) {
      next_duty = Clock::now() + kDutyInterval;
      if (run_duties(client)) return 1;
    }
    block_for_input(client, 50);
  }
}

std::uint16_t READ_KEY_WHEN_IDLE(Client& client) {
  while (!IS_CLIENT_KEY_WAITING(client)) IDLE_UNTIL_KEY(client);
  return READ_CLIENT_KEY(client);
}

}  // namespace mrv::dos::ui
