/*
 * Turns a buffered stream of terminal bytes into key strokes. feed() appends to pending_ and
 * drain() calls parse_one() until the buffer is empty or ends in an unfinished sequence, which
 * stays for the next call. expire() runs the same loop once the wait is over and forces the
 * leftover out byte by byte. The helpers above the class methods map single bytes, character
 * codes, tilde numbers and final letters to strokes, and merge modifiers into them.
 */
#include "platform/dos/key_decoder.h"

#include <cstdlib>

#include "platform/dos/cp437.h"

namespace mrv::vpc {
namespace {

constexpr char kEsc = 0x1B;

// The parameter is one more than a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta, which is folded into
// Alt. For example 6 gives bits 5, so Shift and Ctrl; 0 (absent) and 1 give no modifier.
std::uint8_t mask_of_modifier(int m) {
  if (m < 2) return 0;
  int bits = m - 1;
  std::uint8_t mask = 0;
  if (bits & 1) mask |= kLeftShift;
  if (bits & (2 | 8)) mask |= kAlt;
  if (bits & 4) mask |= kCtrl;
  return mask;
}

// Adds to the modifiers k already has and builds the stroke anew from scan, extended and mask; the
// old key word is not carried over.
KeyStroke with_mask(KeyStroke k, std::uint8_t mask) {
  return make_stroke(k.scan, k.extended, static_cast<std::uint8_t>(k.shift_mask | mask));
}

// A key of a single byte below 0x80.
std::optional<KeyStroke> key_of_byte(unsigned char b) {
  switch (b) {
    case 0x00: return parse_key_name("ctrl+space");
    case 0x08: return parse_key_name("ctrl+h");
    case 0x09: return parse_key_name("tab");
    case 0x0A: return parse_key_name("ctrl+j");
    case 0x0D: return parse_key_name("enter");
    case 0x1B: return parse_key_name("esc");
    case 0x1C: return parse_key_name("ctrl+\\");
    case 0x1D: return parse_key_name("ctrl+]");
    case 0x1E: return parse_key_name("ctrl+6");
    case 0x1F: return parse_key_name("ctrl+-");
    case 0x7F: return parse_key_name("backspace");
    default: break;
  }
  // Control bytes not named above map back to their letter: 0x03 becomes 'c' with Ctrl. The
  // dereference relies on the key table having the lower-case letters.
  if (b < 0x20) return with_mask(*key_for_char(static_cast<char>(b - 1 + 'a')), kCtrl);
  return key_for_char(static_cast<char>(b));
}

// A key given as a character code with modifiers (CSI u and xterm's modifyOtherKeys).
std::optional<KeyStroke> key_of_code(int code, std::uint8_t mask) {
  // Both codes mean Backspace in this form, whereas a raw 0x08 byte is read as Ctrl+H.
  if (code == 127 || code == 8) return with_mask(*parse_key_name("backspace"), mask);
  // A capital is the lower-case key with Shift: code 65 becomes 97 plus kLeftShift.
  if (code >= 'A' && code <= 'Z') {
    code += 'a' - 'A';
    mask |= kLeftShift;
  }
  if (code <= 0 || code >= 0x7F) return std::nullopt;
  auto k = key_for_char(static_cast<char>(code));
  if (!k) return std::nullopt;
  return with_mask(*k, mask);
}

std::optional<KeyStroke> key_of_tilde(int n, std::uint8_t mask) {
  const char* name = nullptr;
  switch (n) {
    case 1:
    case 7: name = "home"; break;
    case 2: name = "ins"; break;
    case 3: name = "del"; break;
    case 4:
    case 8: name = "end"; break;
    case 5: name = "pgup"; break;
    case 6: name = "pgdn"; break;
    case 11:
    case 12:
    case 13:
    case 14:
    // The numbering has a gap at 16, hence two ranges: 11 to 15 give scan codes 0x3B to 0x3F, and
    // 17 to 21 give 0x40 to 0x44.
    case 15: return make_stroke(static_cast<std::uint8_t>(0x3B + n - 11), false, mask);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return make_stroke(static_cast<std::uint8_t>(0x40 + n - 17), false, mask);
    case 23: return make_stroke(0x57, false, mask);
    case 24: return make_stroke(0x58, false, mask);
    default: return std::nullopt;
  }
  return with_mask(*parse_key_name(name), mask);
}

std::optional<KeyStroke> key_of_final(char final, std::uint8_t mask) {
  switch (final) {
    case 'A': return with_mask(*parse_key_name("up"), mask);
    case 'B': return with_mask(*parse_key_name("down"), mask);
    case 'C': return with_mask(*parse_key_name("right"), mask);
    case 'D': return with_mask(*parse_key_name("left"), mask);
    case 'H': return with_mask(*parse_key_name("home"), mask);
    case 'F': return with_mask(*parse_key_name("end"), mask);
    case 'E': return with_mask(*parse_key_name("kp-begin"), mask);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return make_stroke(static_cast<std::uint8_t>(0x3B + final - 'P'), false, mask);
    case 'M': return with_mask(*parse_key_name("kp-enter"), mask);
    // Back-tab has its own final letter, so Shift is added even when no modifier parameter came
    // with it.
    case 'Z': return with_mask(*parse_key_name("tab"), static_cast<std::uint8_t>(mask | kLeftShift));
    default: return std::nullopt;
  }
}

// An empty field counts as 0 and empty text still yields one element, so callers may read element
// 0 unchecked. "27;6;105" gives 27, 6, 105, and "5;" gives 5, 0.
std::vector<int> parameters(std::string_view p) {
  std::vector<int> out;
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t semi = p.find(';', start);
    std::string_view part = p.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    out.push_back(part.empty() ? 0 : std::atoi(std::string(part).c_str()));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return out;
}

std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Needs a non-empty pending_. Sets `used` for every result but kNeedMore, and `key` for kKey
// alone; kIgnored still consumes its bytes, so an unknown sequence disappears whole.
KeyDecoder::Parse KeyDecoder::parse_one(std::size_t& used, KeyStroke& key) const {
  const std::string& p = pending_;
  auto b = static_cast<unsigned char>(p[0]);
  if (b >= 0x80) {
    std::size_t n = utf8_length(b);
    if (p.size() < n) return Parse::kNeedMore;
    used = n;
    // Keeps the payload bits of the lead byte, then takes six from each following byte: C3 A9
    // gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = n == 1 ? 0 : b & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
    auto byte = unicode_to_cp437(c);
    if (!byte) return Parse::kIgnored;
    // Such a character has no scan code here; its code page 437 byte alone forms the key word.
    key = KeyStroke{0, false, 0, *byte};
    return Parse::kKey;
  }
  if (b != kEsc) {
    used = 1;
    auto k = key_of_byte(b);
    if (!k) return Parse::kIgnored;
    key = *k;
    return Parse::kKey;
  }
  // Nothing yet tells a typed Esc from the start of a sequence, so the timeout has to decide.
  if (p.size() == 1) return Parse::kNeedMore;
  char second = p[1];
  if (second == '[' || second == 'O') {
    std::size_t i = 2;
    while (i < p.size() && (static_cast<unsigned char>(p[i]) < 0x40 || static_cast<unsigned char>(p[i]) > 0x7E)) ++i;
    if (i >= p.size()) return Parse::kNeedMore;
    used = i + 1;
    char final = p[i];
    std::vector<int> params = parameters(std::string_view(p).substr(2, i - 2));
    std::optional<KeyStroke> k;
    if (second == 'O') {
      k = key_of_final(final, 0);
    } else if (final == '~' && params.size() >= 3 && params[0] == 27) {
      // Tested before the general tilde form, where 27 is no known key. With 27;6;105 this gives
      // 'i' with Ctrl and Shift.
      k = key_of_code(params[2], mask_of_modifier(params[1]));
    } else if (final == '~') {
      k = key_of_tilde(params[0], mask_of_modifier(params.size() > 1 ? params[1] : 0));
    } else if (final == 'u') {
      k = key_of_code(params[0], mask_of_modifier(params.size() > 1 ? params[1] : 0));
    } else {
      k = key_of_final(final, mask_of_modifier(params.size() > 1 ? params[1] : 0));
    }
    if (!k) return Parse::kIgnored;
    key = *k;
    return Parse::kKey;
  }
  // Esc before a key: that key with Alt.
  auto b2 = static_cast<unsigned char>(second);
  used = 2;
  auto k = b2 == kEsc ? parse_key_name("alt+esc") : key_of_byte(b2);
  if (!k || b2 >= 0x80) return Parse::kIgnored;
  key = with_mask(*k, kAlt);
  return Parse::kKey;
}

void KeyDecoder::drain(std::vector<KeyStroke>& out, bool expired) {
  while (!pending_.empty()) {
    std::size_t used = 0;
    KeyStroke key;
    Parse r = parse_one(used, key);
    if (r == Parse::kNeedMore) {
      // Without a timeout the tail stays buffered. After one, Esc [ 1 comes out as Esc, then '['
      // and '1' as plain keys.
      if (!expired) return;
      // Taken as typed: the first byte alone, and whatever follows decoded afresh.
      used = 1;
      if (auto k = key_of_byte(static_cast<unsigned char>(pending_[0]))) out.push_back(*k);
      r = Parse::kIgnored;
    }
    if (r == Parse::kKey && key.word != 0) out.push_back(key);
    pending_.erase(0, used);
  }
}

std::vector<KeyStroke> KeyDecoder::feed(std::string_view bytes, Millis now) {
  std::vector<KeyStroke> out;
  // Comparing the bytes consumed with this size shows whether the carried-over part is gone. If
  // Esc was waiting and '[' arrives, nothing is consumed and the old start time stands.
  std::size_t old_size = pending_.size();
  pending_.append(bytes);
  drain(out, false);
  // The wait counts from the first byte of what is still unfinished.
  if (!pending_.empty() && old_size + bytes.size() - pending_.size() >= old_size) pending_since_ = now;
  return out;
}

std::vector<KeyStroke> KeyDecoder::expire(Millis now) {
  std::vector<KeyStroke> out;
  if (!pending_.empty() && now >= pending_since_ + kEscTimeout) drain(out, true);
  return out;
}

// Uses the same sum as expire(), so a caller that wakes at this time finds the wait over.
std::optional<KeyDecoder::Millis> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pending_since_ + kEscTimeout;
}

}  // namespace mrv::vpc
