// The key letters: the one-character forms of the 27 status codes that lists, pickers and views show, and the
// letters that answer questions (code 0 "Y" accepts, code 1 "N" declines); with them the am and pm letters of
// typed times. A client loads them once at start: text 1114, when it begins with the maker's "VTX", replaces
// the built-in letters (an installation's translation); otherwise the built-in table stays.
#pragma once

#include <array>
#include <string_view>

namespace mrv {

struct Session;

inline constexpr int kKeyLetterCount = 27;

struct KeyLetters {
  // The built-in letters, code 0 first (OEM characters).
  std::array<char, kKeyLetterCount> letters{
      'Y', 'N', 'C', '\xA8', '!', 'I', 'i', '\xAD', 'D', 'R', 'r', 'U', 'P', '*',
      '~', '?', '\x0E', '\x1A', '\x10', '\x07', '.', 'O', 'S', 'P', 'G', 'Z', 'V'};
  char am = 'a';  // lower case
  char pm = 'p';
};

// LOAD_KEY_LETTERS: the letters from text 1114 (only the characters it has behind "VTX"), and the am and pm
// letters from the first characters of [intl] "s1159" and "s2359" in lower case, or, for an empty setting, of
// texts 414 and 415. 1.
int LOAD_KEY_LETTERS(Session& session, std::string_view s1159, std::string_view s2359);

// GET_KEY_LETTER: the letter of the code (OEM character); 0 for a code outside the table.
char GET_KEY_LETTER(const Session& session, int code);
// GET_KEY_LETTER_PRINTABLE: the same, with the vertical bar for code 7, which a printer cannot show.
char GET_KEY_LETTER_PRINTABLE(const Session& session, int code);

}  // namespace mrv
