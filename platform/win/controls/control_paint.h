// Drawing pieces the controls share: solid fills and lines, bevels, and labels with their mnemonic underline,
// grey when disabled.
#pragma once

#include <string>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr COLORREF kFace = RGB(192, 192, 192);
inline constexpr COLORREF kShadow = RGB(128, 128, 128);
inline constexpr COLORREF kLight = RGB(255, 255, 255);
inline constexpr COLORREF kInk = RGB(0, 0, 0);

void fill_solid(HDC hdc, const RECT& r, COLORREF color);
void frame_solid(HDC hdc, const RECT& r, COLORREF color);  // one pixel inside r
// A bevel of that width just inside r: top and left in one colour, bottom and right in the other.
void draw_bevel(HDC hdc, RECT r, int width, COLORREF top_left, COLORREF bottom_right);
// The text in the rectangle by the DrawText format, in the DC's font; grey (COLOR_GRAYTEXT) when disabled.
// The rectangle the text takes.
RECT draw_label(HDC hdc, const RECT& r, const std::string& text, UINT format, bool enabled);

}  // namespace mrv::win
