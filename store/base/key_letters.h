// The key letters: the one-character status codes that lists show and the letters that answer questions
// (code 0 "Y" accepts, code 1 "N" declines).
#pragma once

namespace mrv {

inline constexpr int kKeyLetterCount = 27;

// GET_KEY_LETTER: the letter of the code (OEM character); 0 for a code outside the table.
char GET_KEY_LETTER(int code);

}  // namespace mrv
