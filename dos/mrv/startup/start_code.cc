/*
 * Carries the identity in a start code into ClientRun once the notifier's link is attached, and
 * wipes the password spans from both copies of the command tail. Both steps need switches already
 * parsed, as the spans are offsets into that same tail.
 */
#include "dos/mrv/startup/start_code.h"

#include <algorithm>
#include <cstring>

#include "dos/runtime/startup/startup.h"

namespace mrv::dos::mrv_client {

bool honour_start_code(rt::Runtime& rt, ClientRun& run, int& user) {
  user = 0;
  const Switches& s = run.switches;
  if (!s.start_code) return true;
  if (rt::ATTACH_NOTIFIER_LINK(rt, run.link) == 0) return false;
  if (!run.link.started_by_notifier) return true;
  user = s.start_code_user;
  // Identified only together with the user the link names; a name asked later is checked as usual.
  if (user != 0 && s.guest_rights >= 0) {
    run.identified = true;
    run.guest_rights = static_cast<std::uint16_t>(s.guest_rights);
    run.guest = s.guest;
  }
  return true;
}

void blank_password_in_tail(rt::Runtime& rt, const Switches& switches) {
  vpc::ProgramSegmentPrefix& psp = rt.psp();
  const std::size_t length = psp.tail_length & 0x7F;
  auto* copy = reinterpret_cast<std::uint8_t*>(const_cast<char*>(rt::command_tail(rt)));
  for (const auto& [from, count] : switches.password_spans) {
    if (from >= length) continue;
    // A span that overruns the tail is cut: from 10 and count 8 in a tail of 14 blank 4 bytes.
    const std::size_t n = std::min(count, length - from);
    std::memset(psp.tail + from, ' ', n);
    std::memset(copy + from, ' ', n);
  }
}

}  // namespace mrv::dos::mrv_client
