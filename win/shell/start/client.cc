/*
 * Finds the client state that belongs to a window by climbing its parents, and tests whether the
 * remembered notifier handle is still good.
 */
#include "win/shell/start/client.h"

#include <strings.h>

#include "platform/win/win16.h"

namespace mrv::shell {

ClientShell* client_of(win::HWND hwnd) {
  for (win::HWND w = hwnd; w; w = win::GetParent(w))
    if (ClientShell* client = win::GetPropObject<ClientShell>(w, kClientProperty)) return client;
  return nullptr;
}

bool notifier_is_live(const ClientShell& client) {
  if (!client.notifier_window) return false;
  win::HWND hwnd(client.notifier_window);
  char name[32] = {};
  // A handle can be reused after its window is gone, so the class is compared too.
  return win::IsWindow(hwnd) && win::GetClassName(hwnd, name, sizeof name) > 0 &&
         strcasecmp(name, "MrvwinWclass") == 0;  // class names are case-blind
}

}  // namespace mrv::shell
