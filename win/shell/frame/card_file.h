// The card file as the client runs it: from its menu command, the manager's command, the pickers' Nambox
// button, the list view and the phone-message pad's Add Card.
#pragma once

#include <cstdint>

#include "win/accessories/nambox/nambox.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

void fill_nambox_host(ClientShell& client);
// RUN_NAMBOX_DLG with the client's host: 0 starts with Find, an entry id views it, a message's card adds it.
int run_card_file(ClientShell& client, win::HWND owner, std::uint32_t parameter,
                  const accessories::CardFromMessage* from_message = nullptr);

}  // namespace mrv::shell
