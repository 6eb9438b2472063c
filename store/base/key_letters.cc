/*
 * Fills a session's letters from numbered texts and settings and looks them up by code. Loading
 * overwrites just what its sources supply, so the letters already in the session stay wherever a
 * source is empty or too short.
 */
#include "store/base/key_letters.h"

#include <cctype>

#include "store/base/session.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr std::string_view kMakersMark = "VTX";
constexpr int kReopenedTaskCode = 7;

char clock_letter(std::string_view setting, int fallback_text, char current) {
  if (setting.empty()) setting = text_by_number(fallback_text);
  if (setting.empty()) return current;
  // The cast keeps characters above 0x7F from reaching tolower as negative values.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(setting.front())));
}

}  // namespace

int LOAD_KEY_LETTERS(Session& session, std::string_view s1159, std::string_view s2359) {
  KeyLetters& keys = session.key_letters;
  const std::string_view text = text_by_number(1114);
  if (text.substr(0, kMakersMark.size()) == kMakersMark) {
    // A text "VTXJ" replaces code 0 alone; characters beyond the 27th letter are dropped.
    const std::string_view letters = text.substr(kMakersMark.size(), kKeyLetterCount);
    for (std::size_t i = 0; i < letters.size(); ++i) keys.letters[i] = letters[i];
  }
  keys.am = clock_letter(s1159, 414, keys.am);
  keys.pm = clock_letter(s2359, 415, keys.pm);
  return 1;
}

char GET_KEY_LETTER(const Session& session, int code) {
  return code >= 0 && code < kKeyLetterCount ? session.key_letters.letters[code] : '\0';
}

char GET_KEY_LETTER_PRINTABLE(const Session& session, int code) {
  return code == kReopenedTaskCode ? '|' : GET_KEY_LETTER(session, code);
}

}  // namespace mrv
