/*
 * Runs the views in a loop in which the key that ended one decides what follows: the next view,
 * the daily view, or a return to the caller. The view index lives in the client, so a later call
 * resumes with the view last shown.
 */
#include "dos/mrv/views/personal_views.h"

#include "dos/mrv/views/daily_view.h"
#include "dos/mrv/views/graph.h"
#include "dos/mrv/views/month_view.h"
#include "dos/mrv/views/view_parts.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/kept_value.h"
#include "store/users/access_rights.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kEscKey = 0x011B, kF3Key = 0x3D00, kEnterKey = 0x1C0D;

std::uint16_t run_view(Client& client, int index) {
  switch (index) {
    case 1: return SHOW_PERSONAL_MONTHLY_VIEW(client);
    case 2: return RUN_OWN_GRAPH(client);
    default: return SHOW_PERSONAL_DAILY_VIEW(client);
  }
}

}  // namespace

int RUN_PERSONAL_VIEWS(Client& client) {
  const ClientState& c = client.session.client;
  client.day_view.other_users_day = false;
  // A guest needs both rights, since the loop can reach the graph from any view.
  if (c.guest_access && (!(c.guest_rights & kRightAppointments) || !(c.guest_rights & kRightGroupGraph))) {
    SHOW_GUEST_NOT_ALLOWED(client);
    return 0;
  }
  int& index = client.day_view.personal_view;
  for (;;) {
    // Wraps the index: F3 in the graph makes it 3, which becomes the daily view again.
    if (index > 2 || index < 0) index = 0;
    const std::uint16_t key = run_view(client, index);
    client.view.last_hook = nullptr;
    if (key == kF3Key) {
      ++index;
      continue;
    }
    // The monthly view's Enter opens the day chosen, as its key line says.
    if (key == kEnterKey) {
      if (index == 1) index = 0;
      continue;
    }
    if (key == kEscKey || key == 27) return 0;
    return (key & 0xFF) & ~0x20;
  }
}

void SHOW_BROWSED_DAY(Client& client) {
  // Restored on every way out, including an exception from the view.
  const KeptValue<bool> browsing(client.day_view.other_users_day, true);
  SHOW_PERSONAL_DAILY_VIEW(client);
  client.view.last_hook = nullptr;
}

void install_view_screens(Client& client) {
  client.day_view.pickers.personal_views = [](Client& c) { return TYPE_VIEW_LETTER(c, RUN_PERSONAL_VIEWS(c)); };
  client.day_view.pickers.browse_day = SHOW_BROWSED_DAY;
}

}  // namespace mrv::dos::ui
