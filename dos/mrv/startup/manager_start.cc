/*
 * Makes the manager current and replaces whatever was typed ahead: the count restarts at 0 and
 * ends at 4.
 */
#include "dos/mrv/startup/manager_start.h"

#include <iostream>

#include "dos/ui/boxes/standard_messages.h"

namespace mrv::dos::mrv_client {

void START_AS_MANAGER(ui::Client& client) {
  client.session.client.current_user = SYSMANAGER;
  ui::ViewState& view = client.view;
  view.typed_ahead_count = 0;
  for (const char letter : {'O', 'M', 'S', 'P'}) view.typed_ahead[view.typed_ahead_count++] = letter;
}

}  // namespace mrv::dos::mrv_client
