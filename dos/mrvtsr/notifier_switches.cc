/*
 * Turns the command tail into the notifier's settings. The tail is cut at its single slashes into
 * switches, which are applied from left to right, so a later one can overrule an earlier one and
 * /I reaches only the users named so far. The first switch whose value cannot be read ends the
 * reading; the tail from there on becomes the error text, beside the settings taken until then.
 * Times are turned into timer ticks here, and user_timings then spreads them as counts of steps
 * over the watched users.
 */
#include "dos/mrvtsr/notifier_switches.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace mrv::mrvtsr {
namespace {

constexpr std::size_t kNameLength = 16;
constexpr std::size_t kPasswordLength = 8;
constexpr int kReadBufferLimit = 2000;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Control characters count as blanks too, since everything up to the space is cut.
std::string_view trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The switches of the tail, each the text after its "/" up to the next "/" that is not "//".
struct Token {
  std::string_view text;
  std::size_t at;  // of its "/" in the tail
};
// Text before the first single slash is dropped. A "//" is stepped over but stays doubled in the
// token: "/U A//B /NT" gives "U A//B " and "NT", and user_name_of halves the pair later.
std::vector<Token> tokens_of(std::string_view tail) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  auto next_slash = [&](std::size_t from) {
    for (std::size_t j = from; j < tail.size(); ++j) {
      if (tail[j] != '/') continue;
      if (j + 1 < tail.size() && tail[j + 1] == '/') {
        ++j;
        continue;
      }
      return j;
    }
    return tail.size();
  };
  i = next_slash(0);
  while (i < tail.size()) {
    const std::size_t end = next_slash(i + 1);
    tokens.push_back({tail.substr(i + 1, end - i - 1), i});
    i = end;
  }
  return tokens;
}

bool starts(std::string_view token, std::string_view key) {
  if (token.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (upper(token[i]) != key[i]) return false;
  }
  return true;
}

// "+" on, "-" off, nothing: on.
bool on_of(std::string_view rest) { return trim(rest).empty() || trim(rest).front() != '-'; }

// Digits only, without a sign. The limit of five characters keeps the result at 99999 or less, so
// the sum cannot overflow an int; callers with a 16-bit field must still check or clamp it.
std::optional<int> number_of(std::string_view text) {
  text = trim(text);
  if (text.empty() || text.size() > 5) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// An empty text stays empty, and "C:" stays as it is, because a "\" added there would turn the
// drive's current directory into its root.
std::string directory_of(std::string_view text) {
  std::string d(trim(text));
  if (!d.empty() && d.back() != '\\' && d.back() != ':') d += '\\';
  return d;
}

// Scan codes run on without a gap along a row, so the code is the row's start plus the column: "E"
// is column 2 of the second row, 0x10 + 2 = 0x12. The leading "\" of the last row must stay, or
// "Z" would no longer fall on 0x2C.
constexpr std::string_view kRows[] = {"1234567890-=", "QWERTYUIOP[]", "ASDFGHJKL;'`", "\\ZXCVBNM,./"};
constexpr std::uint8_t kRowStart[] = {0x02, 0x10, 0x1E, 0x2B};

std::optional<std::uint8_t> main_key(char c) {
  c = upper(c);
  for (int r = 0; r < 4; ++r) {
    const std::size_t at = kRows[r].find(c);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kRowStart[r] + at);
  }
  return std::nullopt;
}

// The letter after a "\" in a hot key, for keys that are awkward or impossible to type in a
// switch. Digits and "." stand for the keypad, not for the main row. "F" gives 0x35, the code "/"
// has in the rows above, since a single "/" would begin the next switch.
std::optional<std::uint8_t> escaped_key(char c) {
  switch (upper(c)) {
    case 'R': return 0x1C;
    case 'T': return 0x0F;
    case 'B': return 0x0E;
    case 'E': return 0x01;
    case 'L': return 0x3A;
    case 'F': return 0x35;
    case 'S': return 0x39;
    case '7': return 0x47;
    case '8': return 0x48;
    case '9': return 0x49;
    case '4': return 0x4B;
    case '5': return 0x4C;
    case '6': return 0x4D;
    case '1': return 0x4F;
    case '2': return 0x50;
    case '3': return 0x51;
    case '0': return 0x52;
    case '.': return 0x53;
    default: return std::nullopt;
  }
}

// /T? values: the ticks, and after "," a second value for /TW (the repeat time) and /TR (the count).
bool read_timing(char which, std::string_view value, Timings& t) {
  value = trim(value);
  const std::size_t comma = value.find(',');
  const std::string_view first = trim(value.substr(0, comma));
  const std::string_view second = comma == std::string_view::npos ? std::string_view{} : trim(value.substr(comma + 1));
  t.given = true;
  // The snooze time is kept in minutes, not ticks, so it leaves before the tick conversion.
  if (which == 'S') {
    const auto m = snooze_minutes(first);
    if (!m) return false;
    t.snooze_minutes = *m;
    return true;
  }
  const auto ticks = timing_ticks(first);
  if (!ticks) return false;
  switch (which) {
    case 'A': t.all_users = *ticks; break;
    case 'F': t.file = *ticks; break;
    case 'W': {
      t.wait = *ticks;
      if (!second.empty()) {
        const auto r = timing_ticks(second);
        if (!r) return false;
        t.repeat = *r;
      }
      break;
    }
    // "/TR0:00,2" sets the repeat time to 18 ticks, the value a zero time gets, and the count to
    // 2. Without a second value the count keeps what it had.
    case 'R': {
      t.repeat = *ticks;
      if (!second.empty()) {
        const auto n = number_of(second);
        // Five digits can reach 99999, which would be cut short in the 16-bit count.
        if (!n || *n > 0xFFFF) return false;
        t.repeats = static_cast<std::uint16_t>(*n);
      }
      break;
    }
    default: return false;
  }
  return true;
}

// "/U name:keys" and the user file's lines share this: the name, then ":" and the keys.
bool read_user(std::string_view text, UserSwitch& user) {
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ':') continue;
    if (i + 1 < text.size() && text[i + 1] == ':') {
      ++i;
      continue;
    }
    colon = i;
    break;
  }
  user.name = user_name_of(text.substr(0, colon));
  if (colon == std::string_view::npos) return true;
  const auto keys = parse_hot_keys(text.substr(colon + 1));
  if (!keys) return false;
  user.keys = *keys;
  return true;
}

}  // namespace

// Reads modifiers, an optional "-" and then one key; the result has the scan code in the low byte
// and the shift bits in the high byte. "CA-M" collects 0x04 and 0x08, then finds M at 0x32, which
// gives 0x0C32. The characters consumed go to used, and what follows them is the caller's to
// check.
std::optional<std::uint16_t> parse_hot_key(std::string_view text, std::size_t* used) {
  std::uint8_t shift = 0;
  std::size_t i = 0;
  bool right = false;
  // Cut at the comma, so that a second key cannot be taken for a part of this one.
  text = text.substr(0, std::min(text.find(','), text.size()));
  while (i < text.size()) {
    const char c = upper(text[i]);
    // The "-" ends the modifiers, so the next character is the key even if it is a modifier letter
    // or another "-": "C--" gives 0x040C.
    if (c == '-') {
      ++i;
      break;
    }
    // Before the "-", an R is always a prefix and needs S, C or A behind it, once per key; the key
    // R itself is written after a "-", as in "C-R". RC and RA also set both shift bits, 0x01 and
    // 0x02.
    if (c == 'R') {
      if (right || i + 1 >= text.size()) return std::nullopt;
      const char m = upper(text[i + 1]);
      if (m == 'S')
        shift |= 0x01;
      else if (m == 'C')
        shift |= 0x07;
      else if (m == 'A')
        shift |= 0x0B;
      else
        return std::nullopt;
      right = true;
      i += 2;
      continue;
    }
    // A modifier letter is the key itself when nothing follows it.
    if ((c == 'S' || c == 'C' || c == 'A') && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) > ' ') {
      shift |= c == 'S' ? 0x02 : c == 'C' ? 0x04 : 0x08;
      ++i;
      continue;
    }
    break;
  }
  if (i >= text.size() || static_cast<unsigned char>(text[i]) <= ' ') return std::nullopt;
  std::optional<std::uint8_t> scan;
  std::size_t end = i + 1;
  // An F counts as a function key only with a digit behind it, otherwise it is the letter. At most
  // two digits are read: F10 becomes 0x3B + 9 = 0x44, while F11 and F12 start again at 0x57. F0
  // and F13 upward leave scan empty and are refused.
  if (upper(text[i]) == 'F' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
    int n = text[i + 1] - '0';
    end = i + 2;
    if (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) n = n * 10 + (text[end++] - '0');
    if (n >= 1 && n <= 10) scan = static_cast<std::uint8_t>(0x3B + n - 1);
    if (n == 11 || n == 12) scan = static_cast<std::uint8_t>(0x57 + n - 11);
  } else if (text[i] == '\\') {
    if (i + 1 >= text.size()) return std::nullopt;
    scan = escaped_key(text[i + 1]);
    end = i + 2;
  } else {
    scan = main_key(text[i]);
  }
  if (!scan) return std::nullopt;
  if (used) *used = end;
  return static_cast<std::uint16_t>(*scan | (shift << 8));
}

// Takes one or two keys and nothing else: "CA-M, F5" gives 0x0C32 and 0x003F. A trailing comma, a
// third key or stray text behind a key refuses the whole list, so a list that is returned has at
// least one entry.
std::optional<std::vector<std::uint16_t>> parse_hot_keys(std::string_view text) {
  std::vector<std::uint16_t> keys;
  text = trim(text);
  for (int n = 0; n < 2; ++n) {
    std::size_t used = 0;
    const auto key = parse_hot_key(text, &used);
    if (!key) return std::nullopt;
    keys.push_back(*key);
    text = trim(text.substr(used));
    if (text.empty()) return keys;
    if (text.front() != ',') return std::nullopt;
    text = trim(text.substr(1));
  }
  return std::nullopt;
}

// Returns the bits to clear from a watch mask. Letters without a kind are skipped, not refused. F
// has no bit and only sets no_fyi, which is not reset here, so the caller must start it at false;
// "*" sets all bits but leaves no_fyi alone.
std::uint16_t ignored_kinds(std::string_view letters, bool& no_fyi) {
  std::uint16_t bits = 0;
  for (char c : letters) {
    switch (upper(c)) {
      case '*': bits |= 0xFFFF; break;
      case 'A': bits |= 0x0100; break;
      case 'M': bits |= 0x0004; break;
      case 'T': bits |= 0x0002; break;
      case 'Q': bits |= 0x0200; break;
      case 'R': bits |= 0x0008; break;
      case 'N': bits |= 0x0001; break;
      case 'W': bits |= 0x0010; break;
      case 'C': bits |= 0x0020; break;
      case 'H': bits |= 0x0040; break;
      case 'F': no_fyi = true; break;
      default: break;
    }
  }
  return bits;
}

// Takes seconds or minutes:seconds, with digits needed on both sides of the colon.
std::optional<std::uint16_t> timing_ticks(std::string_view text) {
  text = trim(text);
  std::uint32_t seconds = 0;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    const auto s = number_of(text);
    if (!s) return std::nullopt;
    seconds = static_cast<std::uint32_t>(*s);
  } else {
    const auto m = number_of(text.substr(0, colon));
    const auto s = number_of(text.substr(colon + 1));
    if (!m || !s) return std::nullopt;
    seconds = static_cast<std::uint32_t>(*m) * 60u + static_cast<std::uint32_t>(*s);
  }
  // Zero becomes 18 ticks, about one second, so a zero time still waits.
  if (seconds == 0) return 18;
  // 1675/92 is about 18.2 ticks a second: one minute gives 100500 / 92 = 1092. An hour would give
  // 65543, which the next line holds to 0xFFFF.
  const std::uint32_t ticks = seconds * 1675u / 92u;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(ticks, 0xFFFF));
}

std::optional<std::uint16_t> snooze_minutes(std::string_view text) {
  text = trim(text);
  const std::size_t colon = text.find(':');
  std::optional<int> m = number_of(text.substr(0, colon));
  if (!m) return std::nullopt;
  if (colon != std::string_view::npos) {
    const auto s = number_of(text.substr(colon + 1));
    if (!s) return std::nullopt;
    // Rounded to whole minutes: "2:31" gives 3, "2:30" stays 2. The clamp below then turns 0 into
    // 1 and holds long times to 59.
    if (*s > 30) ++*m;
  }
  return static_cast<std::uint16_t>(std::clamp(*m, 1, 59));
}

// Leading blanks, tabs, "$" and quotes are skipped, and the name ends at "@" or a control
// character: "$anna berg @x" gives "ANNA BERG". Doubled "/" and ":" become single here, undoing
// what the token and colon searches stepped over.
std::string user_name_of(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '$' || text[i] == '"' || text[i] == '\''))
    ++i;
  std::string name;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '@' || static_cast<unsigned char>(c) < ' ') break;
    if ((c == '/' || c == ':') && i + 1 < text.size() && text[i + 1] == c) ++i;
    name += upper(c);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // The cut can fall right behind a space inside the name, so trailing spaces are removed once
  // more afterwards.
  if (name.size() > kNameLength) name.resize(kNameLength);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

UserTimings user_timings(const Timings& t, int users) {
  UserTimings u;
  // Keeps the divisions below from dividing by zero.
  users = std::max(users, 1);
  // Each step serves one user, so the time for all of them is shared out, but not below 7 ticks.
  u.step = static_cast<std::uint16_t>(std::max<std::uint32_t>(t.all_users / static_cast<std::uint32_t>(users), 7));
  // Taken from the step and not from all_users, since the lower limit can lengthen the round: 18
  // ticks for 10 users give steps of 7 and a round of 70.
  const std::uint32_t ring = static_cast<std::uint32_t>(u.step) * static_cast<std::uint32_t>(users);
  // Counts how often one user's turn comes within the time, to the nearest round and at least 1.
  // With a round of 180, 546 ticks give (546 + 90) / 180 = 3.
  auto steps = [ring](std::uint32_t ticks) {
    return static_cast<std::uint16_t>(std::clamp<std::uint32_t>((ticks + ring / 2) / ring, 1, 0xFFFF));
  };
  u.read_steps = steps(std::max<std::uint32_t>(t.file, 54));
  u.wait_cycles = static_cast<std::uint16_t>(std::max<std::uint32_t>(std::max<std::uint32_t>(t.wait, 18) / 180, 1));
  u.repeat_steps = steps(t.repeat);
  u.repeats = t.repeats;
  return u;
}

NotifierSettings read_notifier_switches(std::string_view tail) {
  NotifierSettings s;
  auto fail = [&](const Token& t) {
    // Reports from the failing switch's "/" to the end of the tail, not that switch alone.
    s.syntax_error = std::string(trim(tail.substr(t.at)));
    return s;
  };
  for (const Token& t : tokens_of(tail)) {
    const std::string_view k = t.text;
    if (k.empty()) continue;
    // The size test matters: substr(2) on a one-letter switch would throw.
    const std::string_view after1 = k.substr(1), after2 = k.size() > 1 ? k.substr(2) : std::string_view{};
    const char c = upper(k[0]);
    const char c2 = k.size() > 1 ? upper(k[1]) : '\0';
    switch (c) {
      case '!': s.no_vector_copy = true; break;
      case '#':
        if (c2 == 'F') s.show_directories = true;
        if (c2 == 'N') s.keep_keyboard = true;
        break;
      case 'A': {
        s.menu = true;
        std::string_view v = trim(after1);
        // The menu file's name ends at the first ":" or ","; what follows is ignored.
        v = v.substr(0, std::min({v.find(':'), v.find(','), v.size()}));
        s.menu_file = std::string(v);
        break;
      }
      case 'B':
        if (on_of(after1))
          s.options |= kOptionBlackAndWhite;
        else
          s.options &= ~kOptionBlackAndWhite;
        break;
      case 'C':
        if (c2 == 'W') {
          s.mono_box = true;
        } else if (c2 == 'S') {
          const bool on = on_of(after2);
          // Both bits are cleared and one is set, so a given /CS, on or off, can be told from
          // none.
          s.options = static_cast<std::uint16_t>((s.options & ~(kOptionSnowCheck | kOptionNoSnowCheck)) |
                                                 (on ? kOptionSnowCheck : kOptionNoSnowCheck));
        } else {
          const auto n = number_of(after1);
          if (!n) return fail(t);
          s.colour_set = *n;
        }
        break;
      case 'D':
        if (c2 == 'D') s.data_dir = directory_of(after2);
        if (c2 == 'E') s.program_dir = directory_of(after2);
        if (c2 == 'S') s.swap_dir = directory_of(after2);
        break;
      case 'E': {
        // Cleared first, so the last /E decides alone: /ES leaves the swap bit, /E or /E+ both,
        // /E- neither.
        s.options &= ~(kOptionExpandedMemory | kOptionExpandedSwapOnly);
        if (c2 == 'S')
          s.options |= kOptionExpandedSwapOnly;
        else if (on_of(after1))
          s.options |= kOptionExpandedMemory | kOptionExpandedSwapOnly;
        break;
      }
      case 'H':
        if (c2 == 'C')
          s.remove = true;
        else
          s.options |= kOptionNoBlink;
        break;
      case 'I': {
        bool no_fyi = false;
        const std::uint16_t bits = ignored_kinds(after1, no_fyi);
        // Users named later are not touched: in "/U Anna /IM /U Carl" only Anna loses the kind
        // 0x0004.
        for (UserSwitch& u : s.users) {
          u.watch_mask &= static_cast<std::uint16_t>(~bits);
          u.no_fyi = u.no_fyi || no_fyi;
        }
        if (s.users.empty()) {
          // Before any /U: for the user the environment or the network names.
          UserSwitch u;
          u.watch_mask &= static_cast<std::uint16_t>(~bits);
          u.no_fyi = no_fyi;
          s.users.push_back(u);
        }
        break;
      }
      case 'K': {
        const auto n = number_of(after1);
        if (!n) return fail(t);
        s.read_buffer_extra = std::min(*n, kReadBufferLimit);
        break;
      }
      case 'L':
        if (c2 == 'G') {
          s.graphics_call_up = true;
        } else if (c2 == 'T') {
          s.no_repeat = true;
        } else if (on_of(after1)) {
          s.options |= kOptionCallUpOnNotice;
        } else {
          s.options &= ~kOptionCallUpOnNotice;
        }
        break;
      case 'M': s.user_file = std::string(trim(after1)); break;
      case 'N':
        switch (c2) {
          case '+': s.popups = true; break;
          case '-': s.popups = false; break;
          // Unlike /N-, this also sets an option bit, which a later /N+ does not clear.
          case '0':
            s.options |= kOptionNoNotification;
            s.popups = false;
            break;
          case ':': {
            const auto keys = parse_hot_keys(after2);
            if (!keys) return fail(t);
            s.notify_key = (*keys)[0];
            if (keys->size() > 1) s.quiet_key = (*keys)[1];
            break;
          }
          case 'T': s.no_repeat = true; break;
          case 'H': s.no_description = true; break;
          case 'I': s.in_out = InOut::kIn; break;
          case 'O': s.in_out = InOut::kOut; break;
          default: break;
        }
        break;
      case 'P': {
        const std::string_view v = trim(after1);
        // Only a lone sign is the option; other text is the password, kept in its own case and
        // refused, not shortened, beyond 8 characters.
        if (v == "+" || v == "-") {
          s.password_switch = true;
          if (v == "+")
            s.options |= kOptionPasswordEveryCall;
          else
            s.options &= ~kOptionPasswordEveryCall;
        } else if (!v.empty()) {
          if (v.size() > kPasswordLength) return fail(t);
          s.password = std::string(v);
        }
        break;
      }
      case 'Q': s.quiet = true; break;
      case 'R': s.remove = true; break;
      case 'T':
        // A bare /T or an unknown letter behind it is an error, unlike unknown switches, which are
        // skipped.
        if (!read_timing(c2, after2, s.timings)) return fail(t);
        break;
      case 'U': {
        if (c2 == '*') {
          s.no_user = true;
          break;
        }
        UserSwitch u;
        if (!read_user(after1, u) || u.name.empty()) return fail(t);
        // /I before the first /U applies to him.
        if (s.users.size() == 1 && s.users[0].name.empty()) {
          u.watch_mask = s.users[0].watch_mask;
          u.no_fyi = s.users[0].no_fyi;
          s.users.clear();
        }
        s.users.push_back(u);
        break;
      }
      case 'V':
        if (c2 == 'E') s.graphics_flag = true;
        break;
      case 'X':
        if (on_of(after1))
          s.options |= kOptionExtendedMemory;
        else
          s.options &= ~kOptionExtendedMemory;
        break;
      default: break;  // /*, and letters no switch has
    }
  }
  return s;
}

}  // namespace mrv::mrvtsr
