// Ctrl-P anywhere in the client: the text screen, 80 characters a line, to the printer, one page. A LaserJet
// gets the PC line-drawing font and every control byte it would act on as a blank; another printer a "+" for
// anything outside plain ASCII. While a report holds the printer the key is refused with the two-tone.
#pragma once

#include <cstdint>

#include "dos/mrv/print/printer_output.h"

namespace mrv::dos::print {

// The byte a screen cell's character prints as.
std::uint8_t screen_byte(bool laser, std::uint8_t ch);
void PRINT_SCREEN(Client& client);

}  // namespace mrv::dos::print
