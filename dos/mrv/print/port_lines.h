// The modem lines and text of a port for the telephone dialler: a serial port's DTR and RTS raised or dropped
// and the port initialised through the BIOS, a parallel port initialised; a text sent a character at a time
// with a pause of 20 ms after each.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/ui/client/client.h"

namespace mrv::dos::print {

// Ports 0 to 3 serial, 4 to 7 parallel (LPT1 = 4).
void RAISE_PORT_LINES(ui::Client& client, int port, std::uint8_t params);
void DROP_PORT_LINES(ui::Client& client, int port, std::uint8_t params);
void SEND_TEXT_TO_PORT(ui::Client& client, int port, std::string_view text);

}  // namespace mrv::dos::print
