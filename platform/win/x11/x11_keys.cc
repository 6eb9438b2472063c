/*
 * Turns X keysyms into virtual keys and code page 1252 bytes, and code page 1252 text into UTF-8.
 * A key is looked up in two independent ways, for which key it is and for what it types, and 0
 * means no answer in both. Bytes 0x80 to 0x9F, where the code page leaves Latin-1, go through
 * ansi_glyph, read forwards for UTF-8 and searched backwards for typed characters. The refusal
 * test builds on the typed byte. No state is kept between calls.
 */
#include "platform/win/x11/x11_keys.h"

#include <X11/keysym.h>

#include "platform/win/core/codepage.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win {
namespace {

struct KeyName {
  unsigned long keysym;
  UINT vk;
};

// Searched only after the ranges in vk_of_keysym, so an entry inside one of those would never be
// reached. Several keysyms may share a virtual key, as left and right Shift do; XK_ISO_Left_Tab is
// what Tab gives with Shift held, and XK_KP_Home and its like come from the keypad with Num Lock
// off.
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},     {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},    {XK_Escape, VK_ESCAPE},     {XK_space, VK_SPACE},          {XK_Delete, VK_DELETE},
    {XK_Insert, VK_INSERT},      {XK_Home, VK_HOME},         {XK_End, VK_END},              {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},          {XK_Left, VK_LEFT},         {XK_Right, VK_RIGHT},          {XK_Up, VK_UP},
    {XK_Down, VK_DOWN},          {XK_Shift_L, VK_SHIFT},     {XK_Shift_R, VK_SHIFT},        {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},  {XK_Alt_L, VK_MENU},        {XK_Alt_R, VK_MENU},           {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},        {XK_ISO_Level3_Shift, VK_MENU}, {XK_Caps_Lock, VK_CAPITAL}, {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL}, {XK_Pause, VK_PAUSE},       {XK_Print, VK_SNAPSHOT},       {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},     {XK_comma, VK_OEM_COMMA},   {XK_minus, VK_OEM_MINUS},      {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},        {XK_grave, VK_OEM_3},       {XK_bracketleft, VK_OEM_4},    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},  {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},  {XK_KP_Home, VK_HOME},
    {XK_KP_End, VK_END},         {XK_KP_Prior, VK_PRIOR},    {XK_KP_Next, VK_NEXT},         {XK_KP_Left, VK_LEFT},
    {XK_KP_Right, VK_RIGHT},     {XK_KP_Up, VK_UP},          {XK_KP_Down, VK_DOWN},         {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
};

}  // namespace

UINT vk_of_keysym(unsigned long keysym) {
  // XK_c is two past XK_a and becomes 'C'. Capitals and digits need no sum, their keysyms being
  // their ASCII codes.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<UINT>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<UINT>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<UINT>(keysym);
  if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<UINT>(VK_F1 + (keysym - XK_F1));
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + (keysym - XK_KP_0));
  for (const KeyName& k : kKeys)
    if (k.keysym == keysym) return k.vk;
  return 0;
}

BYTE ansi_of_unicode(char32_t c) {
  if (c == 0) return 0;
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<BYTE>(c);
  // The 32 bytes that differ from Latin-1 are searched for the character: U+2014 is found at 0x97,
  // U+0416 nowhere.
  for (int b = 0x80; b < 0xA0; ++b)
    if (ansi_glyph(static_cast<BYTE>(b)) == c) return static_cast<BYTE>(b);
  return 0;
}

std::string utf8_of_ansi(std::string_view ansi) {
  std::string out;
  // Unsigned, or bytes from 0x80 up could be negative and pass for ASCII.
  for (unsigned char c : ansi) {
    char32_t u = c < 0x80 ? c : ansi_glyph(c);
    // A zero byte in the text ends up here too and becomes "?".
    if (!u) u = U'?';
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      // Three bytes suffice, as the code page has no character above U+FFFF: 0x97 is U+2014 and
      // gives E2 80 94.
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

BYTE ansi_of_keysym(unsigned long keysym) {
  if (keysym == XK_Return || keysym == XK_KP_Enter) return 13;
  if (keysym == XK_Tab || keysym == XK_ISO_Left_Tab) return 9;
  if (keysym == XK_BackSpace) return 8;
  if (keysym == XK_Escape) return 27;
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<BYTE>(keysym);
  // Such a keysym is 0x01000000 plus the code point, so 0x1002014 is U+2014. The euro sign's older
  // keysym has neither this form nor the Latin-1 one and needs its own line.
  if ((keysym & 0xFF000000) == 0x01000000) return ansi_of_unicode(static_cast<char32_t>(keysym & 0xFFFFFF));
  if (keysym == XK_EuroSign) return 0x80;
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<BYTE>('0' + (keysym - XK_KP_0));
  return 0;
}

bool types_unstorable(unsigned long keysym) {
  // F1 and a character the code page lacks both give byte 0; this tells them apart, so keys that
  // type no character are not refused.
  const bool character = (keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF) ||
                         (keysym & 0xFF000000) == 0x01000000 || keysym == XK_EuroSign;
  if (!character) return false;
  const BYTE ch = ansi_of_keysym(keysym);
  // A "?" from ansi_to_oem marks a character without a counterpart, but the limit of 0x80 keeps a
  // typed question mark from being refused.
  return ch == 0 || (ch >= 0x80 && ansi_to_oem(ch) == '?');
}

}  // namespace mrv::win
