#include "dos/mrvtsr/notifier.h"

#include <cstring>

#include "dos/runtime/services/dos_clock.h"

namespace mrv::mrvtsr {
namespace {

std::unique_ptr<ResidentNotifier> the_notifier;

}  // namespace

DosDateTime MachineClock::now() const {
  rt::DosDateTime t{};
  rt::GET_SYSTEM_DATE_TIME(rt_, t);
  DosDateTime out{};
  static_assert(sizeof out == sizeof t);
  std::memcpy(&out, &t, sizeof out);
  return out;
}

ResidentNotifier* resident_notifier() { return the_notifier.get(); }
void set_resident_notifier(std::unique_ptr<ResidentNotifier> n) { the_notifier = std::move(n); }

}  // namespace mrv::mrvtsr
