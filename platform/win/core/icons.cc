/*
 * Draws class icons and the built-in stock icons pixel by pixel, and paints minimized top-level
 * windows on the desktop with their titles. paint_icons walks the desktop's children, calls
 * DrawIcon for each one shown as an icon, then writes the text into the rectangle that title_rect
 * measured. icon_area joins that same rectangle to the window's own, so refresh_icon_area
 * invalidates icon and title together. Measuring and drawing must keep the same font and
 * word-break flags, or the text would wrap differently from the space set aside for it.
 */
#include "platform/win/core/icons.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/core/cursors.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

constexpr int kIcon = 32;
// No stock icon may draw with this colour, since DrawIcon skips the pixels that have it.
constexpr COLORREF kClear = RGB(255, 0, 255);  // where a stock icon lets the screen show through
constexpr int kTitleLines = 2;

// The marks drawn in white or black on the round stock icons.
constexpr const char* kQuestionMark[] = {
    "..######..", ".########.", "###....###", "###....###", ".......###", "......###.", ".....###..", "....###...",
    "....###...", "....###...", "..........", "....###...", "....###...", "....###..."};
constexpr const char* kExclamation[] = {"###", "###", "###", "###", "###", "###", "###", "###",
                                        "###", "...", "...", "###", "###", "###"};
constexpr const char* kInformation[] = {".###.", ".###.", ".....", "####.", ".###.", ".###.", ".###.",
                                        ".###.", ".###.", ".###.", ".###.", ".###.", "#####", "#####"};

// Centres the mark in the icon. The width comes from the first row, so the other rows must be at
// least as long: the question mark, 10 by 14, starts at x = 11, y = 9.
void put_mark(Surface& s, const char* const* rows, int count, COLORREF ink) {
  int width = static_cast<int>(std::strlen(rows[0]));
  int left = (kIcon - width) / 2, top = (kIcon - count) / 2;
  for (int y = 0; y < count; ++y)
    for (int x = 0; x < width; ++x)
      if (rows[y][x] == '#') s.set_pixel(left + x, top + y, ink);
}

// The centre 15.5 lies midway between pixels 0 and 31, which keeps the disc symmetric. Distances
// above 13.5 and up to 14.5 form the black rim: on row 15, x = 1 is left untouched, x = 2 is black
// and x = 3 takes the fill.
void put_disc(Surface& s, COLORREF fill) {
  for (int y = 0; y < kIcon; ++y)
    for (int x = 0; x < kIcon; ++x) {
      double d = std::hypot(x - 15.5, y - 15.5);
      if (d <= 14.5) s.set_pixel(x, y, d > 13.5 ? kBlack : fill);
    }
}

// The stock icons, drawn as Windows 3.1 showed them: a red disc with a white cross (stop), a question mark on
// white, an exclamation mark on yellow, an "i" on blue, and a window for the application.
Surface stock_icon(WORD id) {
  Surface s(kIcon, kIcon, false, kClear);
  switch (id) {
    case 32513:  // IDI_HAND
      put_disc(s, RGB(255, 0, 0));
      for (int y = 8; y < 24; ++y)
        for (int t = -1; t <= 1; ++t) {
          // Two diagonals, each three pixels wide, make the cross: at y = 8 they cover x = 7 to 9
          // and x = 22 to 24.
          s.set_pixel(y + t, y, kWhite);
          s.set_pixel(31 - y + t, y, kWhite);
        }
      break;
    case 32514:  // IDI_QUESTION
      put_disc(s, kWhite);
      put_mark(s, kQuestionMark, 14, RGB(0, 0, 128));
      break;
    case 32515:  // IDI_EXCLAMATION
      put_disc(s, RGB(255, 255, 0));
      put_mark(s, kExclamation, 14, kBlack);
      break;
    case 32516:  // IDI_ASTERISK
      put_disc(s, RGB(0, 0, 255));
      put_mark(s, kInformation, 14, kWhite);
      break;
    default:  // IDI_APPLICATION
      for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x) {
          // The black line at y = 8 parts the blue caption strip, rows 3 to 7, from the white
          // body.
          bool edge = x == 2 || x == 29 || y == 2 || y == 29 || y == 8;
          s.set_pixel(x, y, edge ? kBlack : y < 8 ? RGB(0, 0, 128) : kWhite);
        }
  }
  return s;
}

// The description is built once, but each call creates a new font, which the caller must select
// out and delete.
HFONT title_font() {
  static const LOGFONT lf = [] {
    LOGFONT l;
    l.lfHeight = -11;
    std::strcpy(l.lfFaceName, "Helv");
    return l;
  }();
  return CreateFontIndirect(&lf);
}

// The title's rectangle under the icon, in screen coordinates; measured with the title font.
RECT title_rect(const Window& w) {
  int spacing = GetSystemMetrics(SM_CXICONSPACING);
  int middle = (w.rect.left + w.rect.right) / 2;
  // Top and bottom start equal, so a window without text gets a rectangle of no height. With a
  // spacing of 64, a window from x = 100 to 132 gets a title from 84 to 148.
  RECT r{middle - spacing / 2, w.rect.bottom + 2, middle + spacing / 2, w.rect.bottom + 2};
  if (w.text.empty()) return r;
  HDC hdc = GetDC(HWND{});
  HFONT font = title_font();
  HFONT old = SelectObject(hdc, font);
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  RECT measured = r;
  // DT_CALCRECT draws nothing and changes the rectangle it is given, so it works on a copy and r
  // keeps its centred width.
  DrawText(hdc, w.text.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  // The old font goes back first, because a font must not be deleted while a DC has it selected.
  SelectObject(hdc, old);
  DeleteObject(font);
  ReleaseDC(HWND{}, hdc);
  // A title that wraps to three lines of 13 pixels measures 39 and is held to 26.
  r.bottom = r.top + std::min(rect_height(measured), kTitleLines * tm.tmHeight);
  return r;
}

bool shows_icon(const Window& w) {
  return is_top_level(w) && !w.outside && (w.style & WS_VISIBLE) && (w.style & WS_MINIMIZE);
}

}  // namespace

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  const CursorObject* c = find_cursor(icon);
  if (!c) return FALSE;
  // An image of no width marks a stock icon, known only by its id and drawn afresh on each call.
  if (c->image.width() == 0) {
    Surface s = stock_icon(c->stock_id);
    for (int j = 0; j < s.height(); ++j)
      for (int i = 0; i < s.width(); ++i)
        if (s.pixel(i, j) != kClear) SetPixel(hdc, x + i, y + j, s.pixel(i, j));
    return TRUE;
  }
  // Only pixels that are black in the mask are copied; elsewhere the destination keeps what it
  // shows.
  for (int j = 0; j < c->image.height(); ++j)
    for (int i = 0; i < c->image.width(); ++i)
      if (c->mask.pixel(i, j) == kBlack) SetPixel(hdc, x + i, y + j, c->image.pixel(i, j));
  return TRUE;
}

RECT icon_area(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return {};
  RECT title = title_rect(*w);
  RECT area;
  UnionRect(&area, &w->rect, &title);
  return area;
}

void refresh_icon_area(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || !is_top_level(*w) || w->outside) return;
  // The area follows from the window's rectangle and text at this moment, so a caller that changes
  // either must also call before the change to have the old area repainted.
  RECT area = icon_area(hwnd);
  InvalidateRect(GetDesktopWindow(), &area, TRUE);
}

void paint_icons(HDC hdc) {
  const auto& order = desktop_window().children;
  // Walking backwards paints the first child last, so its icon lies over those of later children.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* w = find_window(*it);
    if (!w || !shows_icon(*w)) continue;
    HICON icon = w->cls && w->cls->icon ? w->cls->icon : LoadIcon(HINSTANCE{}, IDI_APPLICATION);
    DrawIcon(hdc, w->rect.left, w->rect.top, icon);
    RECT title = title_rect(*w);
    HFONT font = title_font();
    HFONT old = SelectObject(hdc, font);
    // Transparent mode keeps the desktop visible between the letters.
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    DrawText(hdc, w->text.c_str(), -1, &title, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(hdc, old);
    DeleteObject(font);
  }
}

}  // namespace mrv::win
