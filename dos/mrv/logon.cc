/*
 * Decides whether a log-on is refused, admitted as owner or admitted as guest, by fitting up to
 * three answers against the user's record and the installation's header.
 */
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

LogonResult CHECK_LOGON_PASSWORD(ui::Client& client, int user, ClearPassword& given) {
  UserRecord record{};
  READ_USER_NAME(client.session, user, &record, false);
  const SystemHeader& header = client.session.directory.header;
  // All three passwords must be empty to skip the prompt; a global password alone still leads to
  // the question.
  if (record.password[0] == 0 && record.guest_password[0] == 0 && header.global_password[0] == 0) {
    std::string none;
    given.take(none);
    return LogonResult::kOwner;
  }
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ClearPassword answer;
    // The given password is moved out before it is tried, so a wrong one costs the first attempt
    // and leaves two prompts.
    if (!given.empty()) {
      std::string text(given.text());
      answer.take(text);
      std::string none;
      given.take(none);
    } else if (!ui::ASK_PASSWORD(client, answer)) {
      // Leaving the prompt refuses at once, without using up the remaining tries.
      return LogonResult::kRefused;
    }
    switch (FIT_LOGON_PASSWORD(header, record, user, answer)) {
      case PasswordFit::kOwner: return LogonResult::kOwner;
      case PasswordFit::kGuest: return LogonResult::kGuest;
      case PasswordFit::kNone: break;
    }
    // With tries left the user is told why he is asked again; the third wrong answer ends with the tone.
    if (attempt < 3)
      ui::SHOW_BAD_PASSWORD(client);
    else
      ui::SOUND_TWO_TONE(client);
  }
  return LogonResult::kRefused;
}

}  // namespace mrv::dos::mrv_client
