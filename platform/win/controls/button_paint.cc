// The standard look of the button control, as Windows 3.1 drew it: grey push buttons with a black rim, a white
// edge at the top and left and a grey shadow at the bottom and right (a second rim for the default button,
// the shadow moving to the top and left while pressed); white check boxes with a cross; round radio buttons;
// group boxes as a black frame with their text in its top edge.
#include <algorithm>

#include "platform/win/controls/button.h"
#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win {
namespace {

// Side of the check box and radio button square in pixels; the rows of kRing must be exactly this
// wide.
constexpr int kBox = 12;
constexpr int kTextGap = 4;

// The ring of a radio button, row by row.
constexpr const char* kRing[kBox] = {"    ####    ", "  ##    ##  ", " #        # ", " #        # ",
                                     "#          #", "#          #", "#          #", "#          #",
                                     " #        # ", " #        # ", "  ##    ##  ", "    ####    "};
constexpr const char* kDot[4] = {" ## ", "####", "####", " ## "};

void fill_background(HWND hwnd, HDC hdc, const RECT& r) { FillRect(hdc, &r, control_brush(hwnd, hdc, CTLCOLOR_BTN)); }

// The text rectangle is a copy, widened by 2 pixels at the sides and 1 above and below, then
// clipped to the limit so that a long label does not push the focus frame outside it.
void focus_around(HDC hdc, RECT text, const RECT& limit) {
  InflateRect(&text, 2, 1);
  text = intersect(text, limit);
  DrawFocusRect(hdc, &text);
}

void paint_push(HWND hwnd, HDC hdc, const ButtonLook& look) {
  RECT r = look.rect;
  HBRUSH around = control_brush(hwnd, hdc, CTLCOLOR_BTN);
  frame_solid(hdc, r, kInk);
  // Painting the four corner pixels in the background brush makes the rim look rounded. This must
  // follow frame_solid, which draws them black.
  for (POINT corner : {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.bottom - 1},
                       POINT{r.right - 1, r.bottom - 1}}) {
    RECT dot{corner.x, corner.y, corner.x + 1, corner.y + 1};
    FillRect(hdc, &dot, around);
  }
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  // The second rim costs the face one more pixel per side: a 60 by 20 button has its inner area at
  // 1,1 to 59,19, and as the default button at 2,2 to 58,18.
  if (look.type == BS_DEFPUSHBUTTON) {
    frame_solid(hdc, inner, kInk);
    InflateRect(&inner, -1, -1);
  }
  fill_solid(hdc, inner, GetSysColor(COLOR_BTNFACE));
  RECT label = inner;
  if (look.pressed) {
    draw_bevel(hdc, {inner.left, inner.top, inner.right + 1, inner.bottom + 1}, 1, GetSysColor(COLOR_BTNSHADOW),
               GetSysColor(COLOR_BTNFACE));
    // The label moves with the face, one pixel right and down.
    OffsetRect(&label, 1, 1);
  } else {
    draw_bevel(hdc, inner, 1, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    // A second bevel, one pixel further in, uses the face colour at the top and left, so only the
    // shadow becomes two pixels wide while the highlight stays at one.
    draw_bevel(hdc, {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1}, 1, GetSysColor(COLOR_BTNFACE),
               GetSysColor(COLOR_BTNSHADOW));
  }
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  RECT text = draw_label(hdc, label, look.text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, look.enabled);
  if (look.focused) focus_around(hdc, text, inner);
}

// Centres the square vertically and puts it at the left edge, or at the right with BS_LEFTTEXT. In
// an area 20 pixels high it starts (20 - 12) / 2 = 4 pixels down.
RECT box_rect(const ButtonLook& look) {
  int top = look.rect.top + (rect_height(look.rect) - kBox) / 2;
  int left = (look.style & BS_LEFTTEXT) ? look.rect.right - kBox : look.rect.left;
  return {left, top, left + kBox, top + kBox};
}

// Leaves out the square and its gap, 12 + 4 = 16 pixels, on the side where box_rect puts the
// square.
RECT text_area(const ButtonLook& look) {
  RECT r = look.rect;
  if (look.style & BS_LEFTTEXT)
    r.right -= kBox + kTextGap;
  else
    r.left += kBox + kTextGap;
  return r;
}

// Paints one pixel per '#' and leaves the others untouched, so patterns can be laid over each
// other. Each row ends at its terminating null, and rows must hold at least count strings.
void paint_pattern(HDC hdc, int left, int top, const char* const* rows, int count, COLORREF color) {
  for (int y = 0; y < count; ++y)
    for (int x = 0; rows[y][x]; ++x)
      if (rows[y][x] == '#') fill_solid(hdc, {left + x, top + y, left + x + 1, top + y + 1}, color);
}

void paint_check(HWND hwnd, HDC hdc, const ButtonLook& look) {
  fill_background(hwnd, hdc, look.rect);
  RECT box = box_rect(look);
  fill_solid(hdc, box, look.check == BST_INDETERMINATE ? kFace : kLight);
  frame_solid(hdc, box, kInk);
  if (look.pressed) frame_solid(hdc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, kInk);
  if (look.check == BST_CHECKED) {
    // Draws both diagonals at once, for i from 2 to 9. The first step sets columns 2 and 9 of row
    // 2, which keeps the cross clear of the rim and of the second frame shown while pressed.
    for (int i = 2; i < kBox - 2; ++i) {
      fill_solid(hdc, {box.left + i, box.top + i, box.left + i + 1, box.top + i + 1}, kInk);
      fill_solid(hdc, {box.right - 1 - i, box.top + i, box.right - i, box.top + i + 1}, kInk);
    }
  }
  RECT text = draw_label(hdc, text_area(look), look.text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, look.enabled);
  if (look.focused) focus_around(hdc, text, look.rect);
}

void paint_radio(HWND hwnd, HDC hdc, const ButtonLook& look) {
  fill_background(hwnd, hdc, look.rect);
  RECT box = box_rect(look);
  // Fills the disc between the outermost ring pixels of each row. Row 1 has them at columns 2 and
  // 9, so 3 to 8 turn light. The first and last rows hold nothing but ring. The searches have no
  // bounds check, so each row needs at least one '#'.
  for (int y = 1; y < kBox - 1; ++y) {
    const char* row = kRing[y];
    int first = 0, last = kBox - 1;
    while (row[first] != '#') ++first;
    while (row[last] != '#') --last;
    fill_solid(hdc, {box.left + first + 1, box.top + y, box.left + last, box.top + y + 1}, kLight);
  }
  // Drawn after the fill, which also covers the inner ring pixels.
  paint_pattern(hdc, box.left, box.top, kRing, kBox, kInk);
  if (look.pressed) paint_pattern(hdc, box.left + 1, box.top + 1, kRing + 1, kBox - 2, kShadow);
  // An offset of 4 centres the 4-pixel dot in the 12-pixel square: (12 - 4) / 2.
  if (look.check) paint_pattern(hdc, box.left + 4, box.top + 4, kDot, 4, kInk);
  RECT text = draw_label(hdc, text_area(look), look.text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, look.enabled);
  if (look.focused) focus_around(hdc, text, look.rect);
}

void paint_group(HWND hwnd, HDC hdc, const ButtonLook& look) {
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  RECT r = look.rect;
  // The top line runs through the middle of the text height, so a 16-pixel font puts it 8 pixels
  // down. The metrics are those of the font already selected into hdc.
  int mid = r.top + tm.tmHeight / 2;
  frame_solid(hdc, {r.left, mid, r.right, r.bottom}, GetSysColor(COLOR_WINDOWFRAME));
  // Without text the frame stays unbroken.
  if (look.text.empty()) return;
  RECT label{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
  RECT size = label;
  // DT_CALCRECT draws nothing; it only sets size to the extent of the text.
  DrawText(hdc, look.text.c_str(), -1, &size, DT_SINGLELINE | DT_CALCRECT);
  // The gap in the frame reaches 2 pixels beyond the text on both sides, but not past the label
  // area when the text is long. It is filled after the frame and before the text, as each covers
  // the one before.
  RECT behind{label.left - 2, label.top, std::min(size.right + 2, label.right), label.bottom};
  FillRect(hdc, &behind, control_brush(hwnd, hdc, CTLCOLOR_BTN));
  draw_label(hdc, label, look.text, DT_LEFT | DT_SINGLELINE, look.enabled);
}

}  // namespace

void paint_standard_button(HWND hwnd, HDC hdc, const ButtonLook& look) {
  switch (look.type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return paint_check(hwnd, hdc, look);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return paint_radio(hwnd, hdc, look);
    case BS_GROUPBOX: return paint_group(hwnd, hdc, look);
    // Takes both push button kinds and any type not listed above.
    default: return paint_push(hwnd, hdc, look);
  }
}

}  // namespace mrv::win
