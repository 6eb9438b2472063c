#include "store/users/access_tests.h"

namespace mrv {

namespace {
// The right a guest needs for a kind, new-items form included; 0 for kinds every guest may read.
std::uint16_t right_for_kind(int kind) {
  switch (kind & ~kNewItemsBit) {
    case kAppointments:
    case kTasks:
    case kENotes:
      return kind_access_right(kind);
    default:
      return 0;
  }
}
}  // namespace

bool IS_EDIT_ALLOWED(const Session& session) {
  const ClientState& c = session.client;
  const std::uint16_t options = session.directory.settings.options_a;
  if (c.holiday_mode) return (options & kOptionNoHolidayChanges) == 0;
  if (c.guest_access) return false;
  return (options & kOptionNoPersonalChanges) == 0;
}

bool IS_KIND_WRITABLE(const Session& session) {
  if (!session.client.guest_access) return true;
  const std::uint16_t right = right_for_kind(session.client.item_kind);
  return right == 0 || (session.client.guest_rights & right) != 0;
}

bool guest_lacks_right(const Session& session, std::uint16_t right) {
  return session.client.guest_access && !(session.client.guest_rights & right);
}

}  // namespace mrv
