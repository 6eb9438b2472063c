/*
 * Builds the header and the zeroed area behind it in memory, then hands both to a single create
 * call.
 */
#include "store/users/new_installation.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "store/files/opener.h"
#include "store/users/passwords.h"

namespace mrv {

std::uint16_t create_name_file(Session& session, const DosDate& range_start, bool set_manager_passwords) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  SystemHeader h{};
  // A field starting with 0 reads as unset.
  do randombytes_buf(h.installation, sizeof h.installation);
  while (h.installation[0] == 0);
  h.range_start = range_start;
  // The range starts on the first of a month: a start of 17 March is stored as 1 March.
  h.range_start.day = 1;
  h.level_code = 4;
  if (set_manager_passwords) {
    const ClearPassword password{std::string_view(session.directory.settings.built_in_manager_password)};
    // The installation field must be final by now, since it salts both hashes.
    SCRAMBLE_PASSWORD(h.system_manager_password, password, 0, PasswordField::kSystemManager, h.installation);
    SCRAMBLE_PASSWORD(h.resource_manager_password, password, 0, PasswordField::kResourceManager, h.installation);
  }
  // The file ends where user 1's record would begin, at 43008.
  std::vector<std::uint8_t> file(kUserRecordsOffset);
  std::memcpy(file.data(), &h, sizeof h);
  return dosfs::create_whole(BUILD_DATA_PATH(session, kNameFile, 0), file).error;
}

}  // namespace mrv
