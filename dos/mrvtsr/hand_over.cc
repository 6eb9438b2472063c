#include "dos/mrvtsr/hand_over.h"

#include "platform/dos/vpc/machine.h"

namespace mrv::mrvtsr {

std::string HAND_OVER(rt::Runtime& rt, std::uint16_t copy, const NotifierSettings& s) {
  const auto& header = rt.machine.record_at<rt::RtHeader>(copy, rt::kImageOffset);
  HandOver& h = rt.machine.record_at<HandOver>(header.data_segment, kHandOverOffset);
  HandOver next{};
  next.popups = s.popups ? (*s.popups ? 1 : 2) : 0;
  next.no_repeat = s.no_repeat ? 1 : 0;
  next.in_out = s.in_out == InOut::kIn ? 1 : s.in_out == InOut::kOut ? 2 : 0;
  {
    std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
    h.popups = next.popups;
    h.no_repeat = next.no_repeat;
    h.in_out = next.in_out;
    vpc::atomic_word(h.serial).fetch_add(1);
  }
  if (s.popups) return *s.popups ? "MRVTSR notification Pop-Up is ON." : "MRVTSR notification Pop-Up is OFF.";
  return "The resident MRVTSR was enabled.";
}

void take_hand_over(ResidentNotifier& n) {
  HandOver& h = n.rt.data<HandOver>(kHandOverOffset);
  const std::uint16_t serial = vpc::atomic_word(h.serial).load();
  if (serial == n.serial_seen) return;
  n.serial_seen = serial;
  if (h.popups != 0) n.popups = h.popups == 1;
  if (h.no_repeat != 0) n.settings.no_repeat = true;
  if (h.in_out != 0) {
    n.in_out = h.in_out;
    if (!n.users.empty()) n.users.front().read_now = true;
  }
}

}  // namespace mrv::mrvtsr
