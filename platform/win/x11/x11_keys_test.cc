#include "platform/win/x11/x11_keys.h"

#include <gtest/gtest.h>

#include "platform/win/core/user_constants.h"

// Last: Xlib's macros would clash with the test framework's names.
#include <X11/keysym.h>

namespace mrv::win {
namespace {

TEST(X11KeysTest, KeysymsBecomeTheVirtualKeysOfWindows) {
  struct Case {
    unsigned long keysym;
    UINT vk;
  };
  const Case cases[] = {
      {XK_a, 'A'},           {XK_Z, 'Z'},           {XK_7, '7'},          {XK_F10, VK_F10},      {XK_Alt_L, VK_MENU},
      {XK_Control_R, VK_CONTROL}, {XK_Shift_L, VK_SHIFT}, {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN},
      {XK_ISO_Left_Tab, VK_TAB}, {XK_Prior, VK_PRIOR}, {XK_KP_4, VK_NUMPAD0 + 4}, {XK_semicolon, VK_OEM_1},
      {XK_apostrophe, VK_OEM_7}, {XK_eacute, 0},     {XK_Super_L, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vk_of_keysym(c.keysym), c.vk) << std::hex << c.keysym;
}

TEST(X11KeysTest, TypedCharactersBecomeCodePage1252) {
  struct Case {
    unsigned long keysym;
    BYTE ch;
  };
  const Case cases[] = {
      {XK_a, 'a'},       {XK_A, 'A'},         {XK_dollar, '$'},     {XK_eacute, 0xE9}, {XK_ssharp, 0xDF},
      {XK_EuroSign, 0x80}, {0x1002014, 0x97},   // U+2014 em dash
      {0x1000416, 0},    // U+0416, which code page 1252 lacks
      {XK_Return, 13},   {XK_BackSpace, 8},   {XK_F1, 0},           {XK_KP_5, '5'},
  };
  for (const Case& c : cases) EXPECT_EQ(ansi_of_keysym(c.keysym), c.ch) << std::hex << c.keysym;
}

// The shared files hold code page 437: a character with neither a place there nor a plain form is refused.
TEST(X11KeysTest, KeysTypingWhatCodePage437CannotHoldAreRefused) {
  struct Case {
    unsigned long keysym;
    bool refused;
  };
  const Case cases[] = {
      {XK_a, false},        {XK_eacute, false},    // in code page 437
      {XK_Agrave, false},   {0x1002014, false},    // plain forms "A" and "-"
      {XK_question, false}, {XK_EuroSign, true},   {0x1004E2D, true},  // U+4E2D
      {0x1000416, true},    {XK_Return, false},    {XK_F1, false},     {XK_Shift_L, false},
  };
  for (const Case& c : cases) EXPECT_EQ(types_unstorable(c.keysym), c.refused) << std::hex << c.keysym;
}

}  // namespace
}  // namespace mrv::win
