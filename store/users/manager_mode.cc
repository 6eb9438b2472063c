/*
 * Ties holiday-mode writes to a mark on the session: one function sets it when the password
 * matches, the other reads it and tells the user when it refuses.
 */
#include "store/users/manager_mode.h"

#include "store/base/texts.h"

namespace mrv {

bool PROVE_MANAGER_PASSWORD(Session& session, const ClearPassword& typed) {
  if (!MANAGER_PASSWORD_MATCHES(session.directory, PasswordField::kSystemManager, typed)) return false;
  session.client.manager_proved = true;
  return true;
}

bool holiday_write_allowed(Session& session) {
  if (!session.client.holiday_mode || session.client.manager_proved) return true;
  session.ui.beep();
  session.ui.show_message(text_by_number(163), {}, MessageKind::kError);
  return false;
}

}  // namespace mrv
