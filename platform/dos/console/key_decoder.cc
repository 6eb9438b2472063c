/*
 * Bytes gather in pending_ and are cut from its front one key or answer at a time. feed() appends
 * and drains; drain() has parse_one() read the front without changing it, queues the key or
 * report, then erases the bytes used. parse_one() goes by the first byte: a UTF-8 character, a
 * single byte, or an Esc sequence whose final byte and parameters choose a key_of_ helper. An
 * unfinished front stays for the next feed(), or until expire() forces it out once deadline() is
 * reached, so a caller has to watch deadline() or a lone Esc stays pending.
 */
#include "platform/dos/console/key_decoder.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/dos/vpc/cp437.h"

namespace mrv::vpc {
namespace {

constexpr char kEsc = 0x1B;

// The parameter is one more than a set of bits, so 0 (absent) and 1 both mean no modifier. 6
// leaves 5, bits 1 and 4: Shift and Ctrl. Bits above 8 are dropped: 65 leaves 64 and an empty
// mask.
std::uint8_t mask_of_modifier(int m) {
  if (m < 2) return 0;
  int bits = m - 1;
  std::uint8_t mask = 0;
  if (bits & 1) mask |= kLeftShift;
  if (bits & (2 | 8)) mask |= kAlt;
  if (bits & 4) mask |= kCtrl;
  return mask;
}

// Goes through make_stroke() again because the BIOS word depends on the mask: Up is 0x48E0 alone
// and 0x8DE0 with Ctrl. Bits the key already has stay, so Esc before byte 0x01 gives Ctrl and Alt
// together.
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
  // The switch has taken 0x00 and 0x1B to 0x1F, so what is left below 0x20 is a letter and the
  // result can be dereferenced: 0x18 - 1 + 'a' is 'x', for Ctrl+X.
  if (b < 0x20) return with_mask(*key_for_char(static_cast<char>(b - 1 + 'a')), kCtrl);
  return key_for_char(static_cast<char>(b));
}

// A key given as a character code with modifiers (CSI u and xterm's modifyOtherKeys).
std::optional<KeyStroke> key_of_code(int code, std::uint8_t mask) {
  if (code == 127 || code == 8) return with_mask(*parse_key_name("backspace"), mask);
  // A capital becomes its lower-case key plus Shift, so code 65 gives the same stroke as code 97
  // with Shift.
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
    // The numbers skip 16 and 22, so F1 to F5 and F6 to F10 are separate runs: 15 gives 0x3B + 4 =
    // 0x3F, 21 gives 0x40 + 4 = 0x44.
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
    // Back-tab carries its Shift in the final byte, so the bit is added even without a modifier
    // parameter.
    case 'Z': return with_mask(*parse_key_name("tab"), static_cast<std::uint8_t>(mask | kLeftShift));
    default: return std::nullopt;
  }
}

// A key that matters while held down: the Shift, Ctrl, Alt and lock keys (Pause and Break are whole keys).
bool is_held_key(const KeyStroke& k) {
  // Pause shares scan code 0x45 with Num Lock; only the E0 mark tells them apart.
  return is_modifier_key(k.scan) && !(k.extended && (k.scan == 0x45 || k.scan == 0x46));
}

// The kitty protocol's codes of keys that type nothing: the shift and lock keys, the keypad.
std::optional<KeyStroke> key_of_kitty_code(int code, std::uint8_t mask) {
  struct Coded {
    int code;
    const char* name;
  };
  static constexpr Coded kCodes[] = {
      {57441, "shift"},    {57447, "rshift"},   {57442, "ctrl"},     {57448, "rctrl"},      {57443, "alt"},
      {57449, "ralt"},     {57358, "capslock"}, {57360, "numlock"},  {57359, "scrolllock"}, {57361, "prtsc"},
      {57362, "pause"},    {57444, "lwin"},     {57450, "rwin"},     {57363, "menu"},       {57399, "kp-0"},
      {57400, "kp-1"},     {57401, "kp-2"},     {57402, "kp-3"},     {57403, "kp-4"},       {57404, "kp-5"},
      {57405, "kp-6"},     {57406, "kp-7"},     {57407, "kp-8"},     {57408, "kp-9"},       {57409, "kp-dot"},
      {57410, "kp-slash"}, {57411, "kp-star"},  {57412, "kp-minus"}, {57413, "kp-plus"},    {57414, "kp-enter"},
      {57417, "kp-left"},  {57418, "kp-right"}, {57419, "kp-up"},    {57420, "kp-down"},    {57421, "kp-pgup"},
      {57422, "kp-pgdn"},  {57423, "kp-home"},  {57424, "kp-end"},   {57425, "kp-ins"},     {57426, "kp-del"},
      {57427, "kp-begin"},
  };
  for (const Coded& c : kCodes) {
    if (c.code != code) continue;
    std::string name = c.name;
    auto alone = parse_key_name(name);
    // A shift key's own bit is in the report's mask while it is down: the key itself is meant, alone.
    if (!alone || is_held_key(*alone)) return alone;
    // The modifiers go in front of the name, which is then parsed again: 57414 with modifier 5
    // becomes "ctrl+kp-enter".
    if (mask & kAlt) name = "alt+" + name;
    if (mask & kCtrl) name = "ctrl+" + name;
    if (mask & (kLeftShift | kRightShift)) name = "shift+" + name;
    return parse_key_name(name);
  }
  return std::nullopt;
}

// A parameter's first part, and its second (the kitty protocol's event type after ':'); 0 when absent.
std::pair<int, int> parts(std::string_view p) {
  std::size_t colon = p.find(':');
  int first = std::atoi(std::string(p.substr(0, colon)).c_str());
  int second = colon == std::string_view::npos ? 0 : std::atoi(std::string(p.substr(colon + 1)).c_str());
  return {first, second};
}

// Yields at least one part, an empty one for an empty text, so parse_one() can read the first
// unchecked. The views point into the caller's text and last only until drain() erases those
// bytes.
std::vector<std::string_view> raw_parameters(std::string_view p) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t semi = p.find(';', start);
    out.push_back(p.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
    if (semi == std::string_view::npos) return out;
    start = semi + 1;
  }
}

std::vector<int> parameters(std::string_view p) {
  std::vector<int> out;
  std::size_t start = 0;
  // The bound includes p.size() so that a trailing ';' still yields its empty parameter: "4;"
  // gives {4, 0}, and an empty text gives {0}.
  while (start <= p.size()) {
    std::size_t semi = p.find(';', start);
    std::string_view part = p.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    out.push_back(part.empty() ? 0 : std::atoi(std::string(part).c_str()));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return out;
}

// Goes by the lead byte alone. A stray continuation byte (0x80 to 0xBF) counts as 1, so it is
// consumed and decoding moves on.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Needs a non-empty pending_. Every result but kNeedMore sets used to at least 1, ignored input
// included; drain() relies on that to advance.
KeyDecoder::Parse KeyDecoder::parse_one(std::size_t& used, KeyStroke& key, TerminalReport& report) const {
  const std::string& p = pending_;
  auto b = static_cast<unsigned char>(p[0]);
  if (b >= 0x80) {
    std::size_t n = utf8_length(b);
    if (p.size() < n) return Parse::kNeedMore;
    used = n;
    // The mask keeps the lead byte's payload bits. For C3 A9, n is 2, 0xC3 & 0x1F is 3, and (3 <<
    // 6) | 0x29 is 0xE9, which is byte 0x82 in code page 437.
    char32_t c = n == 1 ? 0 : b & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
    auto byte = unicode_to_cp437(c);
    if (!byte) return Parse::kIgnored;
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
  if (p.size() == 1) return Parse::kNeedMore;
  char second = p[1];
  if (second == '[' || second == 'O') {
    std::size_t i = 2;
    while (i < p.size() && (static_cast<unsigned char>(p[i]) < 0x40 || static_cast<unsigned char>(p[i]) > 0x7E)) ++i;
    if (i >= p.size()) return Parse::kNeedMore;
    used = i + 1;
    char final = p[i];
    std::string_view body = std::string_view(p).substr(2, i - 2);
    // Answers are told apart before keys because they share final bytes: CSI ? 11 u is an answer,
    // CSI 97 u the letter a.
    if (second == '[' && !body.empty() && (body[0] == '?' || body[0] == '>')) {
      std::vector<int> values = parameters(body.substr(1));
      if (body[0] == '?' && final == 'u') {
        report = {TerminalReport::kKittyFlags, values[0]};
      } else if (body[0] == '?' && final == 'c') {
        report = {TerminalReport::kDeviceAttributes, values[0]};
      } else if (body[0] == '>' && final == 'm' && values.size() >= 2 && values[0] == 4) {
        report = {TerminalReport::kModifyOtherKeys, values[1]};
      } else {
        return Parse::kIgnored;
      }
      return Parse::kReport;
    }
    std::vector<std::string_view> raw = raw_parameters(body);
    std::vector<int> params;
    for (std::string_view r : raw) params.push_back(parts(r).first);
    // "5:3" is modifier 5 with event 3. Without a second parameter both are 0, which reads as an
    // unmodified press.
    auto [mods, event] = raw.size() > 1 ? parts(raw[1]) : std::pair<int, int>{0, 0};
    std::uint8_t mask = mask_of_modifier(mods);
    std::optional<KeyStroke> k;
    if (second == 'O') {
      k = key_of_final(final, 0);
    } else if (final == '~' && params.size() >= 3 && params[0] == 27) {
      // Here the character code comes last: 27;6;111 is Ctrl+Shift with code 111, the O key. The
      // plain '~' branch would find no key under 27.
      k = key_of_code(params[2], mask);
    } else if (final == '~') {
      k = key_of_tilde(params[0], mask);
    } else if (final == 'u') {
      k = key_of_kitty_code(params[0], mask);
      if (!k) k = key_of_code(params[0], mask);
    } else {
      k = key_of_final(final, mask);
    }
    if (!k) return Parse::kIgnored;
    key = *k;
    // Event 3 is a release: it matters for a key held down alone (a shift or lock key), not for the others,
    // which come out whole when pressed.
    if (is_held_key(key)) {
      key.edge = event == 3 ? KeyEdge::kUp : KeyEdge::kDown;
    } else if (event == 3) {
      return Parse::kIgnored;
    }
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

// With expired set, the loop runs until pending_ is empty: Esc [ 1 comes out as Esc, '[' and '1'.
// Otherwise it stops at the first unfinished item and keeps it.
void KeyDecoder::drain(std::vector<KeyStroke>& out, bool expired) {
  while (!pending_.empty()) {
    std::size_t used = 0;
    KeyStroke key;
    TerminalReport report{};
    Parse r = parse_one(used, key, report);
    if (r == Parse::kNeedMore) {
      if (!expired) return;
      // No key starts as an answer does (CSI ? or CSI >): the unfinished answer goes, its bytes never typed.
      if (pending_.size() >= 3 && pending_[1] == '[' && (pending_[2] == '?' || pending_[2] == '>')) {
        pending_.clear();
        return;
      }
      // Taken as typed: the first byte alone, and whatever follows decoded afresh.
      used = 1;
      if (auto k = key_of_byte(static_cast<unsigned char>(pending_[0]))) out.push_back(*k);
      r = Parse::kIgnored;
    }
    // Either half is enough: Ctrl+1 and a lone Shift have a scan code but no word, a character
    // such as e acute a word but no scan code.
    if (r == Parse::kKey && (key.word != 0 || key.scan != 0)) out.push_back(key);
    if (r == Parse::kReport) reports_.push_back(report);
    pending_.erase(0, used);
  }
}

std::vector<KeyStroke> KeyDecoder::feed(std::string_view bytes, Millis now) {
  std::vector<KeyStroke> out;
  // Kept to tell whether the old bytes were all used. If 4 bytes wait and 1 more completes
  // nothing, 4 + 1 - 5 = 0 were used, fewer than 4, so the wait keeps its earlier start.
  std::size_t old_size = pending_.size();
  pending_.append(bytes);
  drain(out, false);
  // The wait counts from the first byte of what is still unfinished.
  if (!pending_.empty() && old_size + bytes.size() - pending_.size() >= old_size) pending_since_ = now;
  return out;
}

std::vector<KeyStroke> KeyDecoder::expire(Millis now) {
  std::vector<KeyStroke> out;
  if (!pending_.empty() && now >= *deadline()) drain(out, true);
  return out;
}

// Leaves an empty list behind, so an answer is handed out once.
std::vector<TerminalReport> KeyDecoder::take_reports() { return std::exchange(reports_, {}); }

std::optional<KeyDecoder::Millis> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  const Millis typed = pending_since_ + kEscTimeout;
  // Only an Esc waits for answers; a cut-off UTF-8 character keeps the short wait. After
  // answers_in() the due time is 0, so the later of the two is the typed one.
  return pending_[0] == kEsc ? std::max(typed, answers_due_) : typed;
}

}  // namespace mrv::vpc
