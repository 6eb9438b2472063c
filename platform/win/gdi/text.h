// Text through a device context: TextOut, ExtTextOut, DrawText, extents and metrics, in the selected font.
//
// DrawText breaks lines at CR, LF and CR LF, and with DT_WORDBREAK also at blanks where a line would pass the
// rectangle's right edge (a word longer than the line stands alone on its line); the blanks at a break are
// dropped. "&" underlines the next character and "&&" shows one "&", unless DT_NOPREFIX. DT_VCENTER and
// DT_BOTTOM apply to a single line only. Output is clipped to the rectangle unless DT_NOCLIP.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmFirstChar = 0;
  BYTE tmLastChar = 0;
  BYTE tmDefaultChar = 0;
  BYTE tmBreakChar = 0;
  BYTE tmPitchAndFamily = 0;  // TMPF_FIXED_PITCH set means variable pitch, as in Windows
  BYTE tmCharSet = 0;
  int tmOverhang = 0;
  int tmDigitizedAspectX = 0;
  int tmDigitizedAspectY = 0;
};

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
// dx: the advance of each character, or nullptr for the font's own.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);  // count -1: up to the zero byte
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);  // MAKELONG(width, height)
// The advances of the characters first to last, into widths[0] on.
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
int GetTextFace(HDC hdc, int size, LPSTR face);

}  // namespace mrv::win
