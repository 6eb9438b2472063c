// Dialling a phone message's number through the user's modem: on a serial port the lines are dropped, the
// port set to 1200 baud 8N1 and the lines raised, then the dial prefix, the number, the suffix and CR go out a
// byte at a time; "  Dialing Finished." stands while the call does, after which the hang-up command goes and
// the lines drop again. On a printer port (LPT1 to LPT3) the text and CR are written to the DOS device, with
// no hang-up. Only the characters a dial string may hold are sent, so text in the number (which another user
// typed) never reaches the modem as a command.
#pragma once

#include <string_view>

#include "dos/ui/client/client.h"
#include "store/cards/nambox_config.h"

namespace mrv::dos::ui {

// DIAL_WITH_PORT with the settings' port (0-3 COM1-COM4, 4-6 LPT1-LPT3), prefix, suffix and hang-up.
void DIAL_WITH_PORT(Client& client, std::string_view number, const DialSettings& settings);

}  // namespace mrv::dos::ui
