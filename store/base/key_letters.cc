#include "store/base/key_letters.h"

namespace mrv {

namespace {

constexpr char kLetters[kKeyLetterCount] = {
    'Y', 'N', 'C', '\xA8', '!', 'I', 'i', '\xAD', 'D', 'R', 'r', 'U', 'P', '*',
    '~', '?', '\x0E', '\x1A', '\x10', '\x07', '.', 'O', 'S', 'P', 'G', 'Z', 'V'};

}  // namespace

char GET_KEY_LETTER(int code) { return code >= 0 && code < kKeyLetterCount ? kLetters[code] : '\0'; }

}  // namespace mrv
