/*
 * Draws a button from the outside inward: one bevel ring per pixel of width, then the face with
 * the picture in the rectangle the rings leave. A disabled button skips the rings and is filled
 * flat first. Pens, the grey brush and the memory DC live for one call, while the bitmap stays the
 * caller's.
 */
#include "win/kit/buttons/bitmap_button.h"

#include <algorithm>

#include "platform/win/win16.h"

namespace mrv::kit {
namespace {

constexpr win::COLORREF kWhite = win::RGB(255, 255, 255);
constexpr win::COLORREF kGrey = win::RGB(128, 128, 128);
constexpr win::COLORREF kLightGrey = win::RGB(192, 192, 192);

// LineTo leaves out its end point, so a caller that needs the last pixel passes one more. The old
// pen goes back in because a pen still selected must not be deleted.
void line(win::HDC hdc, win::HPEN pen, int x0, int y0, int x1, int y1) {
  win::HPEN old = win::SelectObject(hdc, pen);
  win::MoveTo(hdc, x0, y0);
  win::LineTo(hdc, x1, y1);
  win::SelectObject(hdc, old);
}

// Fills the rectangle around the picture's place, then copies the picture there.
void picture_in(win::HDC hdc, const win::RECT& r, int dx, int dy, win::HBITMAP bitmap, win::HBRUSH background) {
  win::BITMAP info;
  if (!bitmap || !win::GetObject(bitmap, sizeof info, &info)) {
    win::FillRect(hdc, &r, background);
    return;
  }
  // A 4 pixel picture in a face from 12 to 28 starts at 12 + (16 - 4) / 2 = 18; a shift of 2 moves
  // it to 20.
  const int x = r.left + (r.right - r.left - info.bmWidth) / 2 + dx;
  const int y = r.top + (r.bottom - r.top - info.bmHeight) / 2 + dy;
  // The strips above and below take the full width, those at the sides only the picture's height.
  const win::RECT around[] = {{r.left, r.top, r.right, y},
                              {r.left, y + info.bmHeight, r.right, r.bottom},
                              {r.left, y, x, y + info.bmHeight},
                              {x + info.bmWidth, y, r.right, y + info.bmHeight}};
  for (const win::RECT& a : around)
    if (a.right > a.left && a.bottom > a.top) win::FillRect(hdc, &a, background);
  win::HDC memory = win::CreateCompatibleDC(hdc);
  win::HBITMAP old = win::SelectObject(memory, bitmap);
  // A picture larger than the face, or shifted over its edge, is cut here so that it does not
  // paint over the bevel; the source offset skips the part cut off at the left and top.
  win::RECT clip{std::max(x, r.left), std::max(y, r.top), std::min(x + info.bmWidth, r.right),
                 std::min(y + info.bmHeight, r.bottom)};
  if (clip.right > clip.left && clip.bottom > clip.top)
    win::BitBlt(hdc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, memory, clip.left - x,
                clip.top - y, win::SRCCOPY);
  win::SelectObject(memory, old);
  win::DeleteDC(memory);
}

}  // namespace

void DRAW_BITMAP_BUTTON(win::HDC hdc, const win::RECT& rect, int bevel, bool pressed, win::HBITMAP bitmap,
                        bool disabled) {
  if (disabled) {
    win::HBRUSH grey = win::CreateSolidBrush(kGrey);
    win::FillRect(hdc, &rect, grey);
    picture_in(hdc, rect, 0, 0, bitmap, grey);
    win::DeleteObject(grey);
    return;
  }
  win::HBRUSH background = win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH));
  win::HPEN light = win::CreatePen(win::PS_SOLID, 1, pressed ? kGrey : kWhite);
  // The pressed lower edge takes the colour of the face and so vanishes into it.
  win::HPEN dark = win::CreatePen(win::PS_SOLID, 1, pressed ? kLightGrey : kGrey);
  win::RECT r = rect;
  for (int step = 0; step < bevel; ++step) {
    // Right and bottom lie one past the last pixel, so they step in before the drawing, left and
    // top after it. With a bevel of 2, 10 to 30 becomes 12 to 28.
    --r.right;
    --r.bottom;
    line(hdc, light, r.left, r.top, r.right, r.top);
    line(hdc, light, r.left, r.top, r.left, r.bottom);
    // The extra pixel closes the lower right corner.
    line(hdc, dark, r.right, r.top, r.right, r.bottom + 1);
    line(hdc, dark, r.left, r.bottom, r.right, r.bottom);
    ++r.left;
    ++r.top;
  }
  const int shift = pressed ? bevel : 0;
  picture_in(hdc, r, shift, shift, bitmap, background);
  win::DeleteObject(light);
  win::DeleteObject(dark);
}

void PAINT_TOOL_BUTTON(win::HDC hdc, const win::RECT& rect, int bevel, bool pressed, win::HBITMAP bitmap) {
  DRAW_BITMAP_BUTTON(hdc, rect, bevel, pressed, bitmap, false);
}

}  // namespace mrv::kit
