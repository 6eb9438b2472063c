/*
 * Paints menus in the system colours and the system font, with rectangles from the layout code.
 * paint_menu_bar draws a window's bar into a context the caller supplies and takes the highlighted
 * item from the shared menu table. A pop-up is a window of the class that register_menu_classes
 * sets up; its procedure repaints everything from the menu handle and item index in the window
 * words, so the highlight is changed by writing the word and invalidating the window.
 */
#include "platform/win/menus/menu_paint.h"

#include <string>

#include "platform/win/core/cursors.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_constants.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/gdi/text.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_layout.h"
#include "platform/win/menus/menu_table.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

// FillRect accepts a system colour index plus one in place of a brush handle; the one keeps index
// 0 from looking like a null handle.
void fill(HDC hdc, RECT r, int color) { FillRect(hdc, &r, HBRUSH(static_cast<WORD>(color + 1))); }

void text_colours(HDC hdc, const MenuItem& item, bool selected) {
  SetBkMode(hdc, TRANSPARENT);
  // Grey wins over the highlight: a greyed item that is selected gets the highlight bar but keeps
  // its grey text.
  int color = (item.flags & MF_GRAYED) ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  SetTextColor(hdc, GetSysColor(color));
}

void draw_text(HDC hdc, const std::string& text, RECT r, UINT align) {
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | align);
}

// The standard check mark: a tick two pixels wide in the text colour.
void draw_check_mark(HDC hdc, RECT box) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(hdc));
  HPEN old = SelectObject(hdc, pen);
  int x = box.left + 3, y = box.top + kMenuCheckSize / 2;
  for (int dy = 0; dy < 2; ++dy) {
    MoveTo(hdc, x, y + dy);
    LineTo(hdc, x + 3, y + 3 + dy);
    LineTo(hdc, x + 9, y - 3 + dy);
  }
  // GDI does not delete a pen while it is selected, so the old one goes back first.
  SelectObject(hdc, old);
  DeleteObject(pen);
}

void draw_bitmap(HDC hdc, HBITMAP bitmap, RECT box) {
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP old = SelectObject(mem, bitmap);
  // Centred in the check column: a picture 10 wide starts (14 - 10) / 2 = 2 pixels in.
  int x = box.left + (kMenuCheckSize - bm.bmWidth) / 2, y = box.top + (rect_height(box) - bm.bmHeight) / 2;
  BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void draw_check(HDC hdc, const MenuItem& item, RECT r) {
  // Two pixels stay free on the left and two before the text, which popup_layout puts at
  // kMenuCheckSize + 4.
  RECT box{r.left + 2, r.top, r.left + 2 + kMenuCheckSize, r.bottom};
  bool checked = (item.flags & MF_CHECKED) != 0;
  HBITMAP picture = checked ? item.checked_bitmap : item.unchecked_bitmap;
  if ((item.flags & MF_USECHECKBITMAPS) && picture)
    draw_bitmap(hdc, picture, box);
  else if (checked)
    draw_check_mark(hdc, {box.left, box.top + (rect_height(box) - kMenuCheckSize) / 2, box.right, box.bottom});
}

// A small triangle pointing right: the item opens a pop-up of its own.
void draw_popup_arrow(HDC hdc, RECT r) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(hdc));
  HPEN old = SelectObject(hdc, pen);
  int x = r.right - kMenuCheckSize + 4, mid = (r.top + r.bottom) / 2;
  // LineTo leaves out its end point, so the four columns are 7, 5, 3 and 1 pixels high: for i = 0
  // from mid - 3 to mid + 3.
  for (int i = 0; i < 4; ++i) {
    MoveTo(hdc, x + i, mid - 3 + i);
    LineTo(hdc, x + i, mid + 4 - i);
  }
  SelectObject(hdc, old);
  DeleteObject(pen);
}

void paint_popup_item(HDC hdc, const MenuItem& item, RECT r, const PopupLayout& layout, bool selected) {
  if (item.flags & MF_SEPARATOR) {
    int y = (r.top + r.bottom) / 2;
    fill(hdc, {r.left, y, r.right, y + 1}, COLOR_MENUTEXT);
    return;
  }
  if (selected) fill(hdc, r, COLOR_HIGHLIGHT);
  text_colours(hdc, item, selected);
  draw_check(hdc, item, r);
  std::size_t tab = item.text.find('\t');
  draw_text(hdc, item.text.substr(0, tab), {r.left + layout.text_left, r.top, r.right, r.bottom}, DT_LEFT);
  if (tab != std::string::npos)
    draw_text(hdc, item.text.substr(tab + 1), {r.left + layout.accelerator_left, r.top, r.right, r.bottom}, DT_LEFT);
  if (item.popup) draw_popup_arrow(hdc, r);
}

void paint_popup(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  HMENU menu(GetWindowWord(hwnd, kPopupMenuWord));
  WORD selected = GetWindowWord(hwnd, kPopupSelectedWord);
  RECT all;
  GetClientRect(hwnd, &all);
  fill(hdc, all, COLOR_MENU);
  FrameRect(hdc, &all, HBRUSH(static_cast<WORD>(COLOR_WINDOWFRAME + 1)));
  if (Menu* m = find_menu(menu)) {
    PopupLayout layout = popup_layout(menu);
    HFONT old = SelectObject(hdc, HFONT(GetStockObject(SYSTEM_FONT)));
    for (std::size_t i = 0; i < m->items.size() && i < layout.items.size(); ++i)
      paint_popup_item(hdc, m->items[i], layout.items[i], layout, i == selected);
    for (int x : layout.breaks) fill(hdc, {x, 1, x + 1, all.bottom - 1}, COLOR_MENUTEXT);
    SelectObject(hdc, old);
  }
  EndPaint(hwnd, &ps);
}

LRESULT popup_menu_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A click on the pop-up must not take the activation from the window that owns the menu.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Claims the background as erased, since paint_popup fills the whole client area itself;
    // erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint_popup(hwnd); return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void paint_menu_bar(HWND hwnd, HDC hdc) {
  Window* w = find_window(hwnd);
  Menu* m = w ? find_menu(w->menu) : nullptr;
  if (!m) return;
  const MenuTable& t = sys().menus();
  // Only the window being tracked shows a highlight; -1 matches no index, so other bars are drawn
  // plain.
  int selected = t.tracked_window == hwnd ? t.tracked_bar_item : -1;
  RECT bar = menu_bar_rect(*w);
  fill(hdc, bar, COLOR_MENU);
  fill(hdc, {bar.left, bar.bottom - 1, bar.right, bar.bottom}, COLOR_WINDOWFRAME);
  std::vector<RECT> rects = bar_item_rects(w->menu, bar);
  HFONT old = SelectObject(hdc, HFONT(GetStockObject(SYSTEM_FONT)));
  for (std::size_t i = 0; i < m->items.size() && i < rects.size(); ++i) {
    const MenuItem& item = m->items[i];
    if (item.flags & MF_SEPARATOR) continue;
    bool lit = static_cast<int>(i) == selected;
    if (lit) fill(hdc, rects[i], COLOR_HIGHLIGHT);
    text_colours(hdc, item, lit);
    draw_text(hdc, item.text, rects[i], DT_CENTER);
  }
  SelectObject(hdc, old);
}

void register_menu_classes() {
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = popup_menu_proc;
  // Two words, at offsets kPopupMenuWord and kPopupSelectedWord; a further window word needs more
  // bytes here.
  wc.cbWndExtra = 4;
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  wc.lpszClassName = kPopupMenuClass;
  RegisterClass(&wc);
}

}  // namespace mrv::win
