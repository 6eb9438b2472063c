// Four small probes of the machine that the DOS client's file layer offers: the BIOS keyboard shift flags, the
// resident notifier's request word (taken through the link the client attached, in one exchange, so a request
// posted meanwhile is never lost; without a link, or with one to no live notifier, there is nothing to take
// and nothing is touched), the key lines' mark-up texts by number, and the Banyan VINES log-in name through
// the multiplex interrupt.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/store/files/dos_files.h"

namespace mrv::dos {

// The BIOS keyboard flags word at 0040:0017; 0 without a program.
std::uint16_t GET_SHIFT_FLAGS(DosFiles& files);
// The notifier's request word, left 0 (rt::TAKE_NOTIFIER_REQUEST); 0 without a link.
std::uint16_t TAKE_NOTIFIER_REQUEST(DosFiles& files);
// The key line's mark-up text; empty for entry 0 and for numbers outside 1..66.
std::string_view GET_KEY_LINE_TEXT(const DosFiles& files, int n);
// 1 when VINES answered and filled the buffer (in the program's memory) with the log-in name; 0 when it is not
// installed, the buffer untouched.
int GET_VINES_USER_NAME(DosFiles& files, vpc::FarPtr buffer);

}  // namespace mrv::dos
