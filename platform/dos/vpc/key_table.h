// Facts of the PC keyboard: scan codes of the US layout (every key of the 102-key keyboard, the Shift, Ctrl,
// Alt and lock keys and the Windows keys included), the BIOS key words of the enhanced keyboard for each key
// and shift state, which words the standard read function drops or translates, and key names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mrv::vpc {

// Shift bits of the BIOS keyboard flags byte.
enum ShiftMask : std::uint8_t { kRightShift = 1, kLeftShift = 2, kCtrl = 4, kAlt = 8 };

// A whole key stroke (pressed and released, with the shift keys of its mask held meanwhile), or only one
// edge of it: terminals that report key releases, and vpcctl's "down:" and "up:", hold a key down.
enum class KeyEdge : std::uint8_t { kStroke = 0, kDown = 1, kUp = 2 };

struct KeyStroke {
  std::uint8_t scan = 0;  // make code, 0 for a character that no key makes (typed as Alt and keypad digits)
  bool extended = false;  // sent after an E0 prefix (the grey keys); Pause: after E1
  std::uint8_t shift_mask = 0;
  std::uint16_t word = 0;  // the BIOS key word, 0 when the combination makes no key (it still reaches int 9)
  KeyEdge edge = KeyEdge::kStroke;
};

// Make codes of the shift keys.
constexpr std::uint8_t kLeftShiftScan = 0x2A;
constexpr std::uint8_t kRightShiftScan = 0x36;
constexpr std::uint8_t kCtrlScan = 0x1D;
constexpr std::uint8_t kAltScan = 0x38;

// The enhanced BIOS key word of a key with the given shift bits held; 0 when there is none.
std::uint16_t bios_key_word(std::uint8_t scan, bool extended, std::uint8_t shift_mask);
// Function 00h/01h form of an enhanced word: grey keys lose their E0 mark; 0 for words it drops.
std::uint16_t standard_key_word(std::uint16_t word);
bool is_modifier_key(std::uint8_t scan);
// The key and shift that type an ASCII character on the US layout.
std::optional<KeyStroke> key_for_char(char c);
// "ctrl+shift+n", "f12", "alt+x", "ctrl+up" (grey), "kp-up" (keypad, Num Lock off), "kp-8" (Num Lock on),
// "enter", "a", "A"; the shift and lock keys alone ("shift", "rshift", "ctrl", "rctrl", "alt", "ralt",
// "capslock", "numlock", "scrolllock"), "prtsc", "sysrq", "pause", "break", "102nd", "lwin", "rwin", "menu";
// "down:" or "up:" before a name: only that edge.
std::optional<KeyStroke> parse_key_name(std::string_view name);
// A stroke with its word filled in from scan, extension and shift.
KeyStroke make_stroke(std::uint8_t scan, bool extended, std::uint8_t shift_mask);

}  // namespace mrv::vpc
