/*
 * Reads small facts from the DOS machine for the file layer, and gives 0 or an empty text when the
 * runtime, link or entry is absent. Memory is read directly, while the resident programs are
 * reached through interrupts or the notifier link. The VINES query takes two steps, since the
 * first reply supplies the interrupt for the second.
 */
#include "dos/store/probes/machine_probes.h"

#include "dos/runtime/services/interrupt_calls.h"
#include "dos/runtime/notifier/notifier_client.h"
#include "platform/dos/vpc/machine.h"

namespace mrv::dos {

namespace {

constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr std::uint16_t kShiftFlagsOffset = 0x17;
constexpr std::uint8_t kMultiplex = 0x2F;
constexpr std::uint16_t kVinesQuery = 0xD701;
constexpr std::uint16_t kVinesUserService = 7;
constexpr std::uint16_t kVinesLogInName = 5;

}  // namespace

std::uint16_t GET_SHIFT_FLAGS(DosFiles& files) {
  if (!files.runtime) return 0;
  return files.runtime->machine.record_at<le16>(kBiosDataSegment, kShiftFlagsOffset).get();
}

std::uint16_t TAKE_NOTIFIER_REQUEST(DosFiles& files) {
  if (!files.runtime || !files.notifier_link) return 0;
  return rt::TAKE_NOTIFIER_REQUEST(*files.runtime, *files.notifier_link);
}

std::string_view GET_KEY_LINE_TEXT(const DosFiles& files, int n) {
  // Entry 0 exists in the array but counts as no key line.
  if (n < 1 || n > kKeyLineCount) return {};
  return files.key_lines[n];
}

int GET_VINES_USER_NAME(DosFiles& files, vpc::FarPtr buffer) {
  if (!files.runtime) return 0;
  vpc::Registers query{};
  query.ax = kVinesQuery;
  query.bx = 0;
  rt::RAISE_INTERRUPT(*files.runtime, kMultiplex, query);
  if (query.ax.get() != 0) return 0;
  // The reply names the interrupt by which VINES is called.
  vpc::Registers ask{};
  ask.ax = kVinesUserService;
  ask.bx = kVinesLogInName;
  ask.ds = buffer.segment;
  ask.dx = buffer.offset;
  // The low byte of BX is the interrupt number: a reply of 0x0061 raises 0x61.
  rt::RAISE_INTERRUPT(*files.runtime, static_cast<std::uint8_t>(query.bx.get()), ask);
  return 1;
}

}  // namespace mrv::dos
