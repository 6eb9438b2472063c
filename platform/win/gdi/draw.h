// Drawing through a device context: lines, rectangles, fills, block transfers, pixels and regions.
//
// The Windows rules hold: a rectangle covers right - left by bottom - top pixels; Rectangle draws its frame with
// the pen inside that area (a pen wider than 1 is centred on the edge, except PS_INSIDEFRAME, which stays
// inside) and fills the rest with the brush; with the null pen the filled area loses its right column and
// bottom row. LineTo leaves out its end point. Lines and Rectangle combine by the DC's binary raster
// operation, FillRect and FrameRect copy their brush, block transfers take a ternary raster operation. A
// transfer between a monochrome and a colour bitmap maps black to the destination's text colour and white to its
// background colour, or the source's background colour to white and every other colour to black.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

BOOL LineTo(HDC hdc, int x, int y);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC hdc, const RECT* rect);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC hdc, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);
BOOL StretchBlt(HDC hdc, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the clip region
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL InvertRgn(HDC hdc, HRGN region);
// The dotted frame of the focus, drawn by inverting every other pixel, so a second call takes it away.
void DrawFocusRect(HDC hdc, const RECT* rect);

}  // namespace mrv::win
