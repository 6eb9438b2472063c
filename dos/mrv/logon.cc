#include "dos/mrv/logon.h"

#include <array>
#include <cstring>
#include <string>

#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/prompts/prompt.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv::dos::mrv_client {
namespace {

struct Field {
  const std::uint8_t (*bytes)[kPasswordFieldSize];
  int key;
  PasswordField which;
};

Field own_or_global(const std::uint8_t (&own)[kPasswordFieldSize], int user, PasswordField which,
                    const SystemHeader& header) {
  if (own[0] == 0 && header.global_password[0] != 0) return {&header.global_password, 0, PasswordField::kGlobal};
  return {&own, user, which};
}

}  // namespace

bool account_usable(Session& session, int user) {
  if (user < 1 || user > 1200) return false;
  UserRecord record{};
  READ_USER_NAME(session, user, &record, false);
  return record.number == user && !(record.flags & (kUserDeleted | kUserInactive));
}

LogonResult CHECK_LOGON_PASSWORD(ui::Client& client, int user, ClearPassword& given) {
  UserRecord record{};
  READ_USER_NAME(client.session, user, &record, false);
  const SystemHeader& header = client.session.directory.header;
  if (record.password[0] == 0 && record.guest_password[0] == 0 && header.global_password[0] == 0) {
    std::string none;
    given.take(none);
    return LogonResult::kOwner;
  }
  const Field own = own_or_global(record.password, user, PasswordField::kUser, header);
  const Field guest = own_or_global(record.guest_password, user, PasswordField::kGuest, header);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ClearPassword answer;
    if (!given.empty()) {
      std::string text(given.text());
      answer.take(text);
      std::string none;
      given.take(none);
    } else if (!ui::ASK_PASSWORD(client, answer)) {
      return LogonResult::kRefused;
    }
    if (PASSWORD_MATCHES(*own.bytes, answer, own.key, own.which, header.installation)) return LogonResult::kOwner;
    if (PASSWORD_MATCHES(*guest.bytes, answer, guest.key, guest.which, header.installation))
      return LogonResult::kGuest;
    // With tries left the user is told why he is asked again; the third wrong answer ends with the tone.
    if (attempt < 3)
      ui::SHOW_BAD_PASSWORD(client);
    else
      ui::SOUND_TWO_TONE(client);
  }
  return LogonResult::kRefused;
}

}  // namespace mrv::dos::mrv_client
