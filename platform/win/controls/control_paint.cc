/*
 * Paints fills, frames, bevels and text labels on a DC the caller passes in. Fills and frames make
 * and delete a brush of their own, bevels are built from fills, and a label puts the DC's text
 * colour and background mode back when it is done.
 */
#include "platform/win/controls/control_paint.h"

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win {

void fill_solid(HDC hdc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(hdc, &r, b);
  DeleteObject(b);
}

void frame_solid(HDC hdc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FrameRect(hdc, &r, b);
  DeleteObject(b);
}

void draw_bevel(HDC hdc, RECT r, int width, COLORREF top_left, COLORREF bottom_right) {
  // The bottom and right strips own the shared corners: in a 4 by 4 box the top strip covers x 0
  // to 2, the bottom one x 0 to 3. Each round moves one pixel inwards and stops early if nothing
  // is left.
  for (int i = 0; i < width && !rect_empty(r); ++i) {
    fill_solid(hdc, {r.left, r.top, r.right - 1, r.top + 1}, top_left);
    fill_solid(hdc, {r.left, r.top, r.left + 1, r.bottom - 1}, top_left);
    fill_solid(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    fill_solid(hdc, {r.right - 1, r.top, r.right, r.bottom}, bottom_right);
    InflateRect(&r, -1, -1);
  }
}

RECT draw_label(HDC hdc, const RECT& r, const std::string& text, UINT format, bool enabled) {
  RECT box = r;
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_CALCRECT);
  int width = rect_width(box), height = rect_height(box);
  RECT at = r;
  // Works out where the text will stand, for the result only: text 40 wide centred in 100 starts
  // 30 in.
  if (format & DT_CENTER)
    at.left = r.left + (rect_width(r) - width) / 2;
  else if (format & DT_RIGHT)
    at.left = r.right - width;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) at.top = r.top + (rect_height(r) - height) / 2;
  at.right = at.left + width;
  at.bottom = at.top + height;
  // Either branch yields the colour to put back at the end; SetTextColor returns the one it
  // replaces.
  COLORREF old = enabled ? GetTextColor(hdc) : SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  int old_mode = SetBkMode(hdc, TRANSPARENT);
  RECT draw = r;
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &draw, format);
  SetBkMode(hdc, old_mode);
  SetTextColor(hdc, old);
  return intersect(at, r);
}

}  // namespace mrv::win
