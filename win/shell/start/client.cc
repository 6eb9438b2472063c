#include "win/shell/start/client.h"

#include "platform/win/win16.h"

namespace mrv::shell {

ClientShell* client_of(win::HWND hwnd) {
  for (win::HWND w = hwnd; w; w = win::GetParent(w))
    if (ClientShell* client = win::GetPropObject<ClientShell>(w, kClientProperty)) return client;
  return nullptr;
}

}  // namespace mrv::shell
