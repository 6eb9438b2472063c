/*
 * Opens the engine over the data directory's host path, gives it the virtual PC's time, and holds
 * the process's one notifier.
 */
#include "dos/mrvtsr/notifier.h"

#include <cstring>

#include "dos/runtime/services/dos_clock.h"
#include "platform/dos/vpc/dos_paths.h"
#include "platform/dosfs/dosfs.h"
#include "store/users/system_header.h"

namespace mrv::mrvtsr {
namespace {

std::unique_ptr<ResidentNotifier> the_notifier;

}  // namespace

DosDateTime MachineClock::now() const {
  rt::DosDateTime t{};
  rt::GET_SYSTEM_DATE_TIME(rt_, t);
  DosDateTime out{};
  // The runtime and the engine each declare this struct; only the size is compared, so the order
  // of the fields must be kept alike by hand.
  static_assert(sizeof out == sizeof t);
  std::memcpy(&out, &t, sizeof out);
  return out;
}

bool OPEN_ENGINE(ResidentNotifier& n) {
  const vpc::ResolvedPath resolved = vpc::resolve_dos_path(n.rt.machine, n.data_dir);
  const auto host = dosfs::host_path(resolved.dosfs);
  if (resolved.error != 0 || !host.ok()) return false;
  std::string host_dir = host.value;
  while (host_dir.size() > 1 && host_dir.back() == '/') host_dir.pop_back();
  n.ui = std::make_unique<HeadlessUi>(n.engine_log);
  // The session is built on the ui, so the ui comes first.
  n.session.reset(new Session(make_session({host_dir, *n.ui, n.clock})));
  try {
    LOAD_SYSTEM_HEADER(*n.session);
  } catch (const std::exception&) {
    // The session stays set here, so callers go by the result, not the pointer.
    return false;
  }
  return true;
}

ResidentNotifier* resident_notifier() { return the_notifier.get(); }
void set_resident_notifier(std::unique_ptr<ResidentNotifier> n) { the_notifier = std::move(n); }

}  // namespace mrv::mrvtsr
