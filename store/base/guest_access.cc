/*
 * Tells whether guest access bars an operation and shows the refusal itself, so a caller that gets
 * true has only to stop.
 */
#include "store/base/guest_access.h"

#include "store/base/texts.h"

namespace mrv {

void SHOW_GUEST_DENIED(Session& session) {
  session.ui.show_message(text_by_number(154), text_by_number(155), MessageKind::kError);
}

bool refused_to_guest(Session& session, bool holiday_allows) {
  if (!session.client.guest_access || (holiday_allows && session.client.holiday_mode)) return false;
  SHOW_GUEST_DENIED(session);
  return true;
}

}  // namespace mrv
