/*
 * Decides whether a waiting chat opens the chat dialog without asking; the flag, message and user
 * tests come first, so the settings are read only when they can matter.
 */
#include "win/shell/helpers/zapchat.h"

#include "store/users/activity_file.h"
#include "win/shell/personal/personal_settings.h"

namespace mrv::shell {

bool CHECK_INCOMING_ZAPCHAT(Shell& shell, std::uint16_t activity_flags, win::UINT message) {
  Session& session = shell.session;
  if (!(activity_flags & kChatWaiting) || message == MSG_NEW_ACTIVITY || message == MSG_REFRESH_ACTIVITY) return false;
  if (session.client.guest_access || session.client.current_user <= 0) return false;
  PersonalSettings record;
  if (!read_user_personal_settings(session, session.client.current_user, record)) return false;
  constexpr std::uint16_t kAnswerAtOnce = kZapchatAllowed | kSettingsSetUp;
  // Both bits must be set; comparing with the whole mask refuses a record that has just one.
  if ((record.option_bits & kAnswerAtOnce) != kAnswerAtOnce) return false;
  if (shell.run_zapchat_dlg) shell.run_zapchat_dlg(0);
  return true;
}

}  // namespace mrv::shell
