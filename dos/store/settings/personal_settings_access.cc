/*
 * Moves a user's settings record to and from the start of his profile in one piece, each call
 * opening and closing the file itself.
 */
#include "dos/store/settings/personal_settings_access.h"

#include <cstring>

#include "dos/store/files/missing_files.h"
#include "store/files/data_file_type.h"

namespace mrv::dos {

int READ_PERSONAL_SETTINGS(DosFiles& files, int user, PersonalSettings& record) {
  SharedFile file = OPEN_UNLESS_MISSING(files, kUserSettings, user, dosfs::kRead | dosfs::kDenyNone);
  // Cleared before the test for a missing file, so a caller that ignores the 0, as
  // GET_PERSONAL_SETTING does, still gets zeros.
  record = {};
  if (!file) return 0;
  SEEK_HANDLE(files, file.handle(), nullptr, 0, dosfs::kFromStart);
  READ_HANDLE(files, file.handle(), record_bytes(record));
  CLOSE_HANDLE(files, file);
  return 1;
}

int WRITE_PERSONAL_SETTINGS(DosFiles& files, int user, const PersonalSettings& record) {
  SharedFile file = OPEN_UNLESS_MISSING(files, kUserSettings, user, dosfs::kReadWrite | dosfs::kDenyWrite);
  if (!file) return 0;
  SEEK_HANDLE(files, file.handle(), nullptr, 0, dosfs::kFromStart);
  WRITE_HANDLE(files, file.handle(), record_bytes(record));
  CLOSE_HANDLE(files, file);
  return 1;
}

std::uint16_t GET_PERSONAL_SETTING(DosFiles& files, int user, int n) {
  if (n < 1 || n > 5) return 0;
  PersonalSettings record;
  READ_PERSONAL_SETTINGS(files, user, record);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  // Low byte first: n = 2 takes bytes 2 and 3, so 0x33 and 0x44 give 0x4433.
  return static_cast<std::uint16_t>(bytes[2 * (n - 1)] | bytes[2 * (n - 1) + 1] << 8);
}

}  // namespace mrv::dos
