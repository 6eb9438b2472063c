/*
 * Turns a key, given by name or scan code, into the word a PC BIOS puts in its keyboard buffer.
 * parse_key_name reads modifiers and a key name and, for most keys, hands scan code, E0 flag and
 * shift mask to make_stroke, whose word comes from bios_key_word; that function sorts the scan
 * code into main keys, function keys or cursor block and calls the helper for the group.
 * standard_key_word then narrows a finished word to what the older read functions report. The
 * tables are constant and no state is kept, so calls may come in any order.
 */
#include "platform/dos/vpc/key_table.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

namespace mrv::vpc {
namespace {

// Characters of the main keys 0x00-0x39, unshifted and shifted; 0 where the key types none.
constexpr char kNormal[] =
    "\0\x1b"
    "1234567890-=\x08\x09"
    "qwertyuiop[]\x0d\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./\0*\0 ";
constexpr char kShifted[] =
    "\0\x1b"
    "!@#$%^&*()_+\x08\0"
    "QWERTYUIOP{}\x0d\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?\0*\0 ";
// One character for each scan code 0x00-0x39 plus the literal's terminator makes 59 bytes. A
// dropped or doubled character stops the build here instead of shifting the keys after it.
static_assert(sizeof(kNormal) == 0x3A + 1 && sizeof(kShifted) == 0x3A + 1);

constexpr std::uint16_t word_of(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<std::uint16_t>((scan << 8) | ch);
}

bool is_letter_scan(std::uint8_t scan) {
  char c = scan < 0x3A ? kNormal[scan] : 0;
  return c >= 'a' && c <= 'z';
}

// Alt outranks Ctrl and Ctrl outranks Shift, so Ctrl+Shift+N gets Ctrl's 0x310E. The scan code
// must be below 0x3A, as it indexes both tables before anything is tested.
std::uint16_t main_key_word(std::uint8_t scan, std::uint8_t mask) {
  auto normal = static_cast<std::uint8_t>(kNormal[scan]);
  auto shifted = static_cast<std::uint8_t>(kShifted[scan]);
  if (mask & kAlt) {
    // The top row moves to 0x78-0x83: Alt+1 is 0x02 + 0x76 = 0x78, word 0x7800.
    if (scan >= 0x02 && scan <= 0x0D) return word_of(static_cast<std::uint8_t>(scan + 0x76), 0);
    if (scan == 0x39) return word_of(scan, ' ');
    if (scan == 0x0F) return 0xA500;
    return word_of(scan, 0);
  }
  if (mask & kCtrl) {
    // Letters become control codes 1 to 26: 'n' - 'a' + 1 = 14, so scan code 0x31 gives 0x310E.
    if (is_letter_scan(scan)) return word_of(scan, static_cast<std::uint8_t>(normal - 'a' + 1));
    switch (scan) {
      case 0x01: return 0x011B;
      case 0x03: return 0x0300;
      case 0x07: return 0x071E;
      case 0x0C: return 0x0C1F;
      case 0x0E: return 0x0E7F;
      case 0x0F: return 0x9400;
      case 0x1A: return 0x1A1B;
      case 0x1B: return 0x1B1D;
      case 0x1C: return 0x1C0A;
      case 0x2B: return 0x2B1C;
      case 0x37: return 0x9600;
      case 0x39: return 0x3920;
      default: return 0;
    }
  }
  if (mask & (kLeftShift | kRightShift)) {
    // Tab has 0 in the shifted table, so without this line Shift+Tab would make no word.
    if (scan == 0x0F) return 0x0F00;
    return shifted ? word_of(scan, shifted) : 0;
  }
  return normal ? word_of(scan, normal) : 0;
}

// The character byte stays 0 and the code moves with the shift state: F1 (0x3B) becomes 0x54 with
// Shift, 0x5E with Ctrl and 0x68 with Alt. A scan code outside 0x3B-0x44 is taken for F11 or F12,
// so the caller must have ruled out the rest.
std::uint16_t function_key_word(std::uint8_t scan, std::uint8_t mask) {
  std::uint8_t base;
  if (scan >= 0x3B && scan <= 0x44) {
    if (mask & kAlt)
      base = static_cast<std::uint8_t>(scan + 0x2D);
    else if (mask & kCtrl)
      base = static_cast<std::uint8_t>(scan + 0x23);
    else if (mask & (kLeftShift | kRightShift))
      base = static_cast<std::uint8_t>(scan + 0x19);
    else
      base = scan;
  } else {  // F11 0x57, F12 0x58
    std::uint8_t f = static_cast<std::uint8_t>(scan - 0x57);
    if (mask & kAlt)
      base = static_cast<std::uint8_t>(0x8B + f);
    else if (mask & kCtrl)
      base = static_cast<std::uint8_t>(0x89 + f);
    else if (mask & (kLeftShift | kRightShift))
      base = static_cast<std::uint8_t>(0x87 + f);
    else
      base = static_cast<std::uint8_t>(0x85 + f);
  }
  return word_of(base, 0);
}

// The cursor block 0x47-0x53: keypad (Num Lock off) or grey.
std::uint16_t cursor_key_word(std::uint8_t scan, bool grey, std::uint8_t mask) {
  // Both tables are indexed by scan code minus 0x47. Ctrl+Up is 0x48, entry 1, hence 0x8D;
  // Shift+End on the keypad is 0x4F, entry 8, the digit 1.
  static constexpr std::uint8_t kCtrlScan[13] = {0x77, 0x8D, 0x84, 0x8E, 0x73, 0x8F, 0x74,
                                                 0x90, 0x75, 0x91, 0x76, 0x92, 0x93};
  static constexpr char kDigits[] = "789-456+1230.";
  int i = scan - 0x47;
  std::uint8_t low = grey ? 0xE0 : 0;
  if (scan == 0x4A || scan == 0x4E) {  // keypad minus and plus
    if (mask & kAlt) return word_of(scan, 0);
    if (mask & kCtrl) return word_of(kCtrlScan[i], 0);
    return word_of(scan, static_cast<std::uint8_t>(kDigits[i]));
  }
  // Alt adds 0x50 to a grey key's code, so Down (0x50) becomes 0xA0. On the keypad Alt makes no
  // word, since that pair enters character codes.
  if (mask & kAlt) return grey ? word_of(static_cast<std::uint8_t>(scan + 0x50), 0) : 0;
  if (mask & kCtrl) return word_of(kCtrlScan[i], low);
  // Shift makes digits of keypad keys only; grey ones fall through and keep their cursor word.
  if ((mask & (kLeftShift | kRightShift)) && !grey) return word_of(scan, static_cast<std::uint8_t>(kDigits[i]));
  return word_of(scan, low);
}

}  // namespace

// The lock keys 0x3A, 0x45 and 0x46 count too. The E0 prefix is not asked for, so right Ctrl (E0
// 1D) and Break (E0 46) match as well.
bool is_modifier_key(std::uint8_t scan) {
  return scan == 0x1D || scan == 0x2A || scan == 0x36 || scan == 0x38 || scan == 0x3A || scan == 0x45 || scan == 0x46;
}

namespace {

// Keys whose name alone says everything, their words made by the shift state as any key's.
struct NamedKey {
  const char* name;
  std::uint8_t scan;
  bool extended;
};
// Names must be lower case, because parse_key_name lowers its input before comparing. F1 to F10
// are computed there and need no entry.
constexpr NamedKey kNamedKeys[] = {
    {"esc", 0x01, false},        {"backspace", 0x0E, false}, {"tab", 0x0F, false},      {"enter", 0x1C, false},
    {"space", 0x39, false},      {"up", 0x48, true},         {"down", 0x50, true},      {"left", 0x4B, true},
    {"right", 0x4D, true},       {"home", 0x47, true},       {"end", 0x4F, true},       {"pgup", 0x49, true},
    {"pgdn", 0x51, true},        {"ins", 0x52, true},        {"del", 0x53, true},       {"kp-up", 0x48, false},
    {"kp-down", 0x50, false},    {"kp-left", 0x4B, false},   {"kp-right", 0x4D, false}, {"kp-home", 0x47, false},
    {"kp-end", 0x4F, false},     {"kp-pgup", 0x49, false},   {"kp-pgdn", 0x51, false},  {"kp-ins", 0x52, false},
    {"kp-del", 0x53, false},     {"kp-enter", 0x1C, true},   {"kp-slash", 0x35, true},  {"kp-minus", 0x4A, false},
    {"kp-plus", 0x4E, false},    {"kp-star", 0x37, false},   {"kp-begin", 0x4C, false}, {"f11", 0x57, false},
    {"f12", 0x58, false},        {"shift", 0x2A, false},     {"lshift", 0x2A, false},   {"rshift", 0x36, false},
    {"ctrl", 0x1D, false},       {"lctrl", 0x1D, false},     {"rctrl", 0x1D, true},     {"alt", 0x38, false},
    {"lalt", 0x38, false},       {"ralt", 0x38, true},       {"capslock", 0x3A, false}, {"numlock", 0x45, false},
    {"scrolllock", 0x46, false}, {"prtsc", 0x37, true},      {"sysrq", 0x54, false},    {"break", 0x46, true},
    {"lwin", 0x5B, true},        {"rwin", 0x5C, true},       {"menu", 0x5D, true},
};

// The keypad with Num Lock on: digits and the point.
constexpr NamedKey kKeypadDigits[] = {
    {"kp-0", 0x52, false}, {"kp-1", 0x4F, false}, {"kp-2", 0x50, false},   {"kp-3", 0x51, false},
    {"kp-4", 0x4B, false}, {"kp-5", 0x4C, false}, {"kp-6", 0x4D, false},   {"kp-7", 0x47, false},
    {"kp-8", 0x48, false}, {"kp-9", 0x49, false}, {"kp-dot", 0x53, false},
};

}  // namespace

std::uint16_t bios_key_word(std::uint8_t scan, bool extended, std::uint8_t mask) {
  // Modifiers have to leave first: their codes lie in the ranges tested below, and with Alt held
  // main_key_word would make 0x1D00 of a Ctrl key.
  if (scan == 0 || scan >= 0x80 || is_modifier_key(scan)) return 0;
  if (extended) {
    // The keypad's Enter and slash carry E0 in the high byte in place of their scan code;
    // standard_key_word puts the scan code back.
    if (scan == 0x1C) return (mask & kAlt) ? 0xA600 : (mask & kCtrl) ? 0xE00A : 0xE00D;
    if (scan == 0x35) return (mask & kAlt) ? 0xA400 : (mask & kCtrl) ? 0x9500 : 0xE02F;
    if (scan == 0x37) return (mask & kCtrl) ? 0x7200 : 0;  // Print Screen: only Ctrl makes a key
    if (scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4C && scan != 0x4E) {
      return cursor_key_word(scan, true, mask);
    }
    return 0;
  }
  if (scan < 0x3A) return main_key_word(scan, mask);
  if ((scan >= 0x3B && scan <= 0x44) || scan == 0x57 || scan == 0x58) return function_key_word(scan, mask);
  if (scan >= 0x47 && scan <= 0x53) return cursor_key_word(scan, false, mask);
  return 0;
}

std::uint16_t standard_key_word(std::uint16_t word) {
  std::uint8_t high = static_cast<std::uint8_t>(word >> 8), low = static_cast<std::uint8_t>(word);
  // Must precede the next test, which would drop a high byte of E0 with the others from 0x85 up.
  // 0xE02F becomes 0x352F and 0xE00D becomes 0x1C0D.
  if (high == 0xE0) return word_of(low == 0x2F ? 0x35 : 0x1C, low);
  if (high >= 0x85) return 0;
  // Grey Up goes from 0x48E0 to 0x4800. With a high byte of 0 the E0 is a character, not the grey
  // mark, and the word passes unchanged.
  if (low == 0xE0 && high != 0) return word_of(high, 0);
  if (low == 0) {
    // Scan codes whose words are dropped when the character is 0: Alt+Esc (0x0100) goes, and so
    // does the bare keypad centre key (0x4C00), while Alt+X (0x2D00) stays.
    static constexpr std::uint8_t kEnhancedAlt[] = {0x01, 0x0E, 0x1A, 0x1B, 0x1C, 0x27, 0x28, 0x29,
                                                    0x2B, 0x33, 0x34, 0x35, 0x37, 0x4A, 0x4C, 0x4E};
    for (std::uint8_t s : kEnhancedAlt) {
      if (high == s) return 0;
    }
  }
  return word;
}

// Scan codes are tried upwards and the first match wins, so '*' comes out as Shift+8 (0x09), not
// as the keypad star (0x37). Zero entries mean that a key types nothing, hence the test that keeps
// c = 0 from matching them.
std::optional<KeyStroke> key_for_char(char c) {
  for (std::uint8_t scan = 1; scan < 0x3A; ++scan) {
    if (kNormal[scan] == c && c != 0) return make_stroke(scan, false, 0);
    if (kShifted[scan] == c && c != 0) return make_stroke(scan, false, kLeftShift);
  }
  return std::nullopt;
}

KeyStroke make_stroke(std::uint8_t scan, bool extended, std::uint8_t shift_mask) {
  return KeyStroke{scan, extended, shift_mask, bios_key_word(scan, extended, shift_mask)};
}

std::optional<KeyStroke> parse_key_name(std::string_view name) {
  for (auto [prefix, edge] :
       {std::pair{std::string_view("down:"), KeyEdge::kDown}, std::pair{std::string_view("up:"), KeyEdge::kUp}}) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    // The rest is parsed as a complete name, modifiers included, and only the edge is changed. The
    // prefixes must be in lower case, unlike the names after them.
    auto k = parse_key_name(name.substr(prefix.size()));
    if (k) k->edge = edge;
    return k;
  }
  std::uint8_t mask = 0;
  for (;;) {
    std::size_t plus = name.find('+');
    // A plus at the very end belongs to the key. "ctrl++" is Ctrl and the key '+', while "ctrl+"
    // is looked up whole further down and refused.
    if (plus == std::string_view::npos || plus + 1 == name.size()) break;
    std::string mod(name.substr(0, plus));
    for (char& ch : mod) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (mod == "shift")
      mask |= kLeftShift;
    else if (mod == "rshift")
      mask |= kRightShift;
    else if (mod == "ctrl")
      mask |= kCtrl;
    else if (mod == "alt")
      mask |= kAlt;
    else
      return std::nullopt;
    name.remove_prefix(plus + 1);
  }
  if (name.size() == 1) {
    char c = name[0];
    // After a modifier the letter's case says nothing: "ctrl+N" equals "ctrl+n". Otherwise
    // key_for_char would add a left Shift that was not asked for.
    if (mask != 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto k = key_for_char(c);
    if (!k) return std::nullopt;
    // The word is made anew because the modifiers join the Shift the character itself needs.
    return make_stroke(k->scan, false, static_cast<std::uint8_t>(k->shift_mask | mask));
  }
  std::string key(name);
  for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const NamedKey& n : kKeypadDigits) {
    if (key != n.name) continue;
    // With Ctrl or Alt the cursor block's word stands, so "ctrl+kp-8" gives 0x8D00.
    KeyStroke k = make_stroke(n.scan, false, mask);
    // Num Lock on turns the keypad's cursor words into digits, as Shift does with it off.
    if (!(mask & (kCtrl | kAlt)))
      k.word = static_cast<std::uint16_t>((n.scan << 8) | static_cast<std::uint8_t>(key == "kp-dot" ? '.' : key[3]));
    return k;
  }
  for (const NamedKey& n : kNamedKeys) {
    if (key == n.name) return make_stroke(n.scan, n.extended, mask);
  }
  // Shares make code 0x45 with Num Lock; the extended flag tells them apart.
  if (key == "pause") return KeyStroke{0x45, true, mask, 0};  // E1 1D 45
  if (key == "102nd") {
    // The key beside the left Shift of the 102-key keyboard types \ and | on the US layout.
    bool shifted = mask & (kLeftShift | kRightShift);
    // bios_key_word has no case for 0x56, so the word is built here: 0x565C for the backslash,
    // 0x567C with Shift, none with Ctrl or Alt.
    return KeyStroke{0x56, false, mask,
                     static_cast<std::uint16_t>(mask & (kCtrl | kAlt) ? 0 : (0x5600 | (shifted ? '|' : '\\')))};
  }
  if (key.size() >= 2 && key[0] == 'f') {
    int f = std::atoi(key.c_str() + 1);
    // Writing the number back and comparing refuses "f01" and "f1x", which atoi reads as 1. F1 to
    // F10 are 0x3B to 0x44.
    if (f >= 1 && f <= 10 && key == "f" + std::to_string(f)) {
      return make_stroke(static_cast<std::uint8_t>(0x3A + f), false, mask);
    }
  }
  return std::nullopt;
}

}  // namespace mrv::vpc
