/*
 * Zeroes the profile area at the front of a user's file and fills in the first-time defaults of a
 * settings record, where a mark bit keeps the defaults from being applied twice.
 */
#include "win/shell/personal/personal_settings.h"

#include <array>

#include "platform/common/le.h"
#include "store/files/opener.h"
#include "store/users/access_rights.h"

namespace mrv::shell {

bool CLEAR_PROFILE_FILE(Session& session, dosfs::Handle file) {
  static const std::array<std::uint8_t, 1024> zeros{};
  std::uint32_t at = 0;
  for (int block = 0; block < 6; ++block, at += 1024)
    if (!write_at(session, file, at, zeros)) return false;
  // The six blocks leave at at 6144, so the tail is 6540 - 6144 = 396 bytes; first() needs that
  // count to stay within the 1024 zeros.
  return write_at(session, file, at, std::span(zeros).first(kProfileAreaSize - at));
}

void CREATE_USER_PROFILE(Session& session, int user) {
  {
    SharedFile file = OPEN_DATA_FILE(session, kUserSettings, user, dosfs::kReadWrite | dosfs::kDenyWrite);
    CLEAR_PROFILE_FILE(session, file.handle());
  }
  AccessTable table;
  READ_ACCESS_TABLE(session, 0, table);
  READ_ACCESS_TABLE(session, user, table);
}

bool set_up_personal_settings(PersonalSettings& record) {
  if (record.option_bits & kSettingsSetUp) return false;
  record.polling_interval = kDefaultPollingInterval;
  record.option_bits = record.option_bits | kZapchatAllowed | kMiniMonitorAllowed | kSettingsSetUp;
  return true;
}

}  // namespace mrv::shell
