// A phone message printed as its slip: who called and when, the taker, the completion, the notes, the six
// message lines, and the seven check boxes of what the caller asked; on seven 120-unit lines from a list line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

inline constexpr int kPhoneSlipLines = 8;  // the lines a slip takes in a list

// The stored message bytes (read within their length); the slip's first line is list line `line`.
void PRINT_PHONE_SLIP(PrintJob& job, std::span<const std::uint8_t> message, int line);
// A 72 x 80 box standing on the line's baseline, black when checked, the label after it.
void PRINT_CHECK_LINE(PrintJob& job, std::string_view label, bool checked, int x, int line);

}  // namespace mrv::accessories
