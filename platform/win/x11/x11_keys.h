// Keys and characters from and to X: a keysym as the virtual key of Windows 3.1 (the key's unshifted keysym
// decides, so "a" and "A" are both 'A'), the character a key types as a byte of code page 1252 (0 for none or
// for one the code page lacks), and text of code page 1252 as the UTF-8 of X's properties.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/core/types.h"

namespace mrv::win {

UINT vk_of_keysym(unsigned long keysym);  // 0 for a key Windows 3.1 had no virtual key for
BYTE ansi_of_keysym(unsigned long keysym);
BYTE ansi_of_unicode(char32_t c);
// A key that types a character the shared files cannot hold (code page 437 has neither it nor a plain form of
// it, as the euro sign or a CJK character): refused, since it would be stored as another character.
bool types_unstorable(unsigned long keysym);
std::string utf8_of_ansi(std::string_view ansi);  // a byte code page 1252 leaves undefined becomes "?"

}  // namespace mrv::win
