/*
 * Gives messages their default treatment, above all those about the non-client area. calc_client
 * carves the client rectangle out of the window rectangle, frame_of works out where the frame's
 * parts lie around it, and both hit_test and paint_frame use that layout, so what is drawn and
 * what can be clicked agree. A press on the frame travels from hit code to WM_SYSCOMMAND and comes
 * back to DefWindowProc, which gives the window's own procedure a chance to step in. Sizes come
 * from GetSystemMetrics, so a change to the geometry must be made in calc_client, frame_of and
 * AdjustWindowRectEx together.
 */
#include "platform/win/core/defwindow.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/controls/control_styles.h"
#include "platform/win/core/cursors.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/core/focus.h"
#include "platform/win/core/icons.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/rect.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/core/system.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/input.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_paint.h"
#include "platform/win/menus/menu_tracking.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"
#include "platform/win/core/window_move.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Both must be set, or a window with just a
// border would seem to have a caption.
bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The width of the window's frame for its style: thick, dialog or thin border, or none.
SIZE frame_size(DWORD style, DWORD ex_style) {
  // The order decides: a thick frame wins over the others, and WS_DLGFRAME counts here only
  // without WS_BORDER, since the two together mean a caption.
  if (style & WS_THICKFRAME) return {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
  if ((ex_style & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
    return {GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
  if (style & WS_BORDER) return {GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
  return {0, 0};
}

// Parts of the non-client area, in window coordinates.
struct Frame {
  SIZE border;
  RECT caption;  // empty without a caption
  RECT sys_box;
  RECT min_box;
  RECT max_box;
  RECT vscroll;
  RECT hscroll;
};

// Parts the style does not ask for stay empty rectangles, which contain no point and which
// paint_frame skips or passes on as empty.
Frame frame_of(const Window& w) {
  Frame f{};
  int width = rect_width(w.rect);
  f.border = frame_size(w.style, w.ex_style);
  if (has_caption(w.style)) {
    int box = GetSystemMetrics(SM_CXSIZE);
    // The caption ends where the client area or menu begins. With a border of 1 and SM_CYCAPTION
    // of 20 it runs from 1 to 20, and calc_client puts the next part at 1 + 20 - 1 = 20.
    f.caption = {f.border.cx, f.border.cy, width - f.border.cx, f.border.cy + GetSystemMetrics(SM_CYCAPTION) - 1};
    int right = f.caption.right;
    if (w.style & WS_SYSMENU) f.sys_box = {f.caption.left, f.caption.top, f.caption.left + box, f.caption.bottom - 1};
    if (w.style & WS_MAXIMIZEBOX) {
      f.max_box = {right - box, f.caption.top, right, f.caption.bottom - 1};
      // The maximize box takes the right end and moves the edge left for the minimize box; without
      // it, the minimize box takes the right end itself.
      right -= box;
    }
    if (w.style & WS_MINIMIZEBOX) f.min_box = {right - box, f.caption.top, right, f.caption.bottom - 1};
  }
  // Scroll bars lie just outside the client area and overlap the border. In a window 100 wide with
  // a border of 1 and a bar of 17, the client ends at 99 - 16 = 83 and the bar covers 83 to 100.
  RECT client = offset(w.client, -w.rect.left, -w.rect.top);
  if (w.style & WS_VSCROLL) f.vscroll = {client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
  if (w.style & WS_HSCROLL) f.hscroll = {client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  return f;
}

// Turns the window rectangle in *r into the client rectangle, in place. A minimized window's
// rectangle is left as it came.
void calc_client(const Window& w, RECT* r) {
  if (w.style & WS_MINIMIZE) return;
  SIZE b = frame_size(w.style, w.ex_style);
  InflateRect(r, -b.cx, -b.cy);
  if (has_caption(w.style)) r->top += GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
  if (w.menu && !(w.style & WS_CHILD)) r->top += GetSystemMetrics(SM_CYMENU);
  if (w.style & WS_VSCROLL) r->right -= GetSystemMetrics(SM_CXVSCROLL) - GetSystemMetrics(SM_CXBORDER);
  if (w.style & WS_HSCROLL) r->bottom -= GetSystemMetrics(SM_CYHSCROLL) - GetSystemMetrics(SM_CYBORDER);
  // A window too small for its parts gets an empty client area, not an inverted one. With a width
  // of 10, a border of 1 and a bar of 17, right would be 9 - 16 = -7 and is raised to left, 1.
  r->right = std::max(r->right, r->left);
  r->bottom = std::max(r->bottom, r->top);
}

LRESULT hit_test(const Window& w, POINT screen) {
  RECT window = screen_rect(w);
  if (w.style & WS_MINIMIZE) {  // an icon and its title are all caption: clicks open its menu, drags move it
    RECT area = is_top_level(w) ? icon_area(w.hwnd) : window;
    return PtInRect(&area, screen) ? HTCAPTION : HTNOWHERE;
  }
  if (!PtInRect(&window, screen)) return HTNOWHERE;
  POINT origin = client_origin(w.hwnd);
  RECT client{origin.x, origin.y, origin.x + rect_width(w.client), origin.y + rect_height(w.client)};
  // The client area is tested first, so the parts below need only claim points outside it.
  if (PtInRect(&client, screen)) return HTCLIENT;
  Frame f = frame_of(w);
  POINT p{screen.x - window.left, screen.y - window.top};
  // The boxes lie inside the caption, so they must be asked before it.
  if (PtInRect(&f.sys_box, p)) return HTSYSMENU;
  if (PtInRect(&f.min_box, p)) return HTREDUCE;
  if (PtInRect(&f.max_box, p)) return HTZOOM;
  if (PtInRect(&f.caption, p)) return HTCAPTION;
  if (PtInRect(&f.vscroll, p)) return HTVSCROLL;
  if (PtInRect(&f.hscroll, p)) return HTHSCROLL;
  if (w.style & WS_THICKFRAME) {
    int width = rect_width(window), height = rect_height(window);
    // Corners are the squares where two borders cross. With a border of 4, the point (2, 3) is
    // both left and top and gives HTTOPLEFT, while (10, 3) gives HTTOP.
    bool left = p.x < f.border.cx, right = p.x >= width - f.border.cx;
    bool top = p.y < f.border.cy, bottom = p.y >= height - f.border.cy;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }
  // Frame has no rectangle for the menu bar, so it is found by elimination: a point nothing above
  // has claimed.
  if (w.menu && !(w.style & WS_CHILD)) return HTMENU;
  return HTBORDER;
}

// A system colour stands in for a brush as its index plus one, which keeps colour 0 apart from a
// null handle.
void fill(HDC hdc, RECT r, int color) { FillRect(hdc, &r, HBRUSH(static_cast<WORD>(color + 1))); }

void frame_line(HDC hdc, RECT r) { FrameRect(hdc, &r, HBRUSH(static_cast<WORD>(COLOR_WINDOWFRAME + 1))); }

// The line is drawn one pixel outside r, so callers pass a rectangle already reduced on the side
// where the line should fall inside the box.
void draw_box(HDC hdc, RECT r) {
  fill(hdc, r, COLOR_BTNFACE);
  frame_line(hdc, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
}

// A solid triangle of `rows` rows from top, pointing up or down, centred on cx.
void draw_arrow(HDC hdc, int cx, int top, int rows, bool up) {
  for (int i = 0; i < rows; ++i) {
    // Each row is 2 * half + 1 pixels wide. Four rows pointing down have half 3, 2, 1, 0 and so
    // widths 7, 5, 3, 1.
    int half = up ? i : rows - 1 - i;
    fill(hdc, {cx - half, top + i, cx + half + 1, top + i + 1}, COLOR_BTNTEXT);
  }
}

// The arrows of the minimize box (down), the maximize box (up) and, on a maximized window, the restore box (both).
void draw_box_arrows(HDC hdc, const RECT& box, bool minimize, bool maximized) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  if (minimize) return draw_arrow(hdc, cx, cy - 2, 4, false);
  if (!maximized) return draw_arrow(hdc, cx, cy - 2, 4, true);
  // The up arrow fills rows cy - 4 to cy - 2 and the down arrow cy + 1 to cy + 3, which leaves two
  // blank rows between them.
  draw_arrow(hdc, cx, cy - 4, 3, true);
  draw_arrow(hdc, cx, cy + 1, 3, false);
}

void paint_frame(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || (w->style & WS_MINIMIZE)) return;
  // The layout and the DC from GetWindowDC both have their origin at the window's top left corner,
  // so the rectangles are used unshifted.
  Frame f = frame_of(*w);
  bool active = w->frame_active;
  HDC hdc = GetWindowDC(hwnd);
  RECT all{0, 0, rect_width(w->rect), rect_height(w->rect)};
  if (f.border.cx > 0) {
    frame_line(hdc, all);
    if (f.border.cx > 1) {
      RECT band = all;
      InflateRect(&band, -1, -1);
      RECT inner = band;
      InflateRect(&inner, -(f.border.cx - 1), -(f.border.cy - 1));
      int color = (w->style & WS_THICKFRAME) ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                             : (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
      // Only the ring between outer line and interior is filled, so the client area is not
      // touched. A border of 4 gives one pixel of line and a ring of 3; on a thick frame the
      // innermost ring pixel then becomes a second line.
      HRGN ring = create_region(Region(band) - Region(inner));
      FillRgn(hdc, ring, HBRUSH(static_cast<WORD>(color + 1)));
      DeleteObject(ring);
      if (w->style & WS_THICKFRAME) {
        InflateRect(&inner, 1, 1);
        frame_line(hdc, inner);
      }
    }
  }
  if (!rect_empty(f.caption)) {
    fill(hdc, f.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // The caption's last row is a dividing line, which is why the boxes and the title stop one
    // pixel higher.
    fill(hdc, {f.caption.left, f.caption.bottom - 1, f.caption.right, f.caption.bottom}, COLOR_WINDOWFRAME);
    RECT text = f.caption;
    text.bottom -= 1;
    if (!rect_empty(f.sys_box)) {
      draw_box(hdc, {f.sys_box.left, f.sys_box.top, f.sys_box.right - 1, f.sys_box.bottom});
      fill(hdc, {f.sys_box.left + 3, (f.sys_box.top + f.sys_box.bottom) / 2 - 1, f.sys_box.right - 4,
                 (f.sys_box.top + f.sys_box.bottom) / 2 + 1},
           COLOR_WINDOWFRAME);
      // Each box narrows the title's rectangle, so the text is centred in the space left between
      // them. The minimize box comes last because it lies further left than the maximize box.
      text.left = f.sys_box.right;
    }
    if (!rect_empty(f.max_box)) {
      draw_box(hdc, {f.max_box.left + 1, f.max_box.top, f.max_box.right, f.max_box.bottom});
      draw_box_arrows(hdc, {f.max_box.left + 1, f.max_box.top, f.max_box.right, f.max_box.bottom}, false,
                      (w->style & WS_MAXIMIZE) != 0);
      text.right = f.max_box.left;
    }
    if (!rect_empty(f.min_box)) {
      draw_box(hdc, {f.min_box.left + 1, f.min_box.top, f.min_box.right, f.min_box.bottom});
      draw_box_arrows(hdc, {f.min_box.left + 1, f.min_box.top, f.min_box.right, f.min_box.bottom}, true, false);
      text.right = f.min_box.left;
    }
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
             DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  bool enabled = !(w->style & WS_DISABLED);
  HBRUSH shaft = resolve_brush(HBRUSH(COLOR_SCROLLBAR + 1));
  draw_scroll_bar(hdc, f.vscroll, true, w->bars[SB_VERT], enabled, shaft);
  draw_scroll_bar(hdc, f.hscroll, false, w->bars[SB_HORZ], enabled, shaft);
  if (w->menu && !(w->style & WS_CHILD)) paint_menu_bar(hwnd, hdc);
  ReleaseDC(hwnd, hdc);
}

LRESULT erase_background(HWND hwnd, HDC hdc) {
  Window* w = find_window(hwnd);
  // 0 tells the sender of WM_ERASEBKGND that nothing was erased, as for a class without a
  // background brush.
  if (!w || !w->cls || !w->cls->background) return 0;
  POINT origin = client_origin(hwnd);
  // Ties a patterned brush to the client area's corner, so the pattern keeps its place in the
  // window wherever the window lies.
  SetBrushOrg(hdc, origin.x, origin.y);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(hdc, &r, w->cls->background);
  return 1;
}

LRESULT copy_text(HWND hwnd, WPARAM size, LPARAM lParam) {
  Window* w = find_window(hwnd);
  char* out = ParamPtr<char>(static_cast<DWORD>(lParam));
  // Size 0 leaves no room even for the terminator, and size - 1u below would wrap to a huge count.
  if (!w || !out || size == 0) return 0;
  // The size includes the terminating zero. For "Hello" and a size of 4, "Hel" and a zero are
  // written and 3 is returned.
  std::size_t n = std::min<std::size_t>(w->text.size(), size - 1u);
  std::memcpy(out, w->text.data(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// A press on the frame: the menu bar or the system menu (also of an icon), minimize, maximize or restore, or
// the caption to move the window.
void frame_button_down(HWND hwnd, WPARAM hit, LPARAM at) {
  // Used without a check: DefWindowProc has just found this window, and another caller must make
  // sure of the same.
  Window* w = find_window(hwnd);
  // The icon case has to come before the caption case below, since hit_test reports an icon as
  // HTCAPTION too.
  if (hit == HTMENU || hit == HTSYSMENU || (hit == HTCAPTION && (w->style & WS_MINIMIZE)))
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, at);
  else if (hit == HTREDUCE)
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, at);
  else if (hit == HTZOOM)
    SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, at);
  else if (hit == HTCAPTION && !(w->style & WS_MAXIMIZE))
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, at);
}

// A double-click on the system menu box closes, on the caption (or an icon) restores or maximizes; anywhere
// else on the frame it is a second press.
void frame_double_click(HWND hwnd, WPARAM hit, LPARAM at) {
  Window* w = find_window(hwnd);
  // On the caption, the minimized state is tested first, so an icon is restored even without a
  // maximize box. An ordinary caption without that box ignores the double-click.
  if (hit == HTSYSMENU)
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  else if (hit == HTCAPTION && (w->style & WS_MINIMIZE))
    SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  else if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
    SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
  else if (hit != HTCAPTION)
    frame_button_down(hwnd, hit, at);
}

}  // namespace

RECT window_scroll_bar_rect(HWND hwnd, int bar) {
  Window* w = find_window(hwnd);
  if (!w) return {};
  Frame f = frame_of(*w);
  // A bar value other than SB_VERT or SB_HORZ gives an empty rectangle.
  return bar == SB_VERT ? f.vscroll : bar == SB_HORZ ? f.hscroll : RECT{};
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// Undoes calc_client step by step. With a caption of 20 and borders of 1, the client {0, 0, 100,
// 50} becomes {-1, -20, 101, 51}. The menu counts as one row.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style) {
  SIZE b = frame_size(style, ex_style);
  InflateRect(rect, b.cx, b.cy);
  if (has_caption(style)) rect->top -= GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
  if (menu && !(style & WS_CHILD)) rect->top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // This pointer holds only until a message is sent, since a handler may destroy the window. Cases
  // that need it after a send must look it up again.
  Window* w = find_window(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const CREATESTRUCT* cs = ParamPtr<const CREATESTRUCT>(static_cast<DWORD>(lParam));
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      if (RECT* r = ParamPtr<RECT>(static_cast<DWORD>(lParam))) calc_client(*w, r);
      return 0;
    case WM_NCHITTEST: return hit_test(*w, MAKEPOINT(static_cast<DWORD>(lParam)));
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // Scroll bars treat a double-click as another press, so fast clicking on an arrow loses no
      // step.
      if (wParam == HTVSCROLL || wParam == HTHSCROLL)
        track_scroll_bar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, MAKEPOINT(static_cast<DWORD>(lParam)));
      else if (message == WM_NCLBUTTONDOWN)
        frame_button_down(hwnd, wParam, lParam);
      else
        frame_double_click(hwnd, wParam, lParam);
      return 0;
    case WM_NCRBUTTONDBLCLK:
      if (w->style & WS_MINIMIZE) {  // an icon has no client area: the window hears of the click as its own
        POINT p = MAKEPOINT(static_cast<DWORD>(lParam));
        // The non-client message carries screen coordinates, while WM_RBUTTONDBLCLK expects client
        // ones.
        ScreenToClient(hwnd, &p);
        SendMessage(hwnd, WM_RBUTTONDBLCLK, 0, MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      }
      return 0;
    case WM_NCPAINT: paint_frame(hwnd); return 0;
    case WM_NCACTIVATE:
      // Set before the frame is invalidated, because paint_frame picks its colours by this flag.
      w->frame_active = wParam != 0;
      invalidate_frame(hwnd);
      return TRUE;
    case WM_ERASEBKGND: return erase_background(hwnd, HDC(wParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair validates the update region; without it WM_PAINT would keep coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      const char* text = ParamPtr<const char>(static_cast<DWORD>(lParam));
      w->text = text ? text : "";
      invalidate_frame(hwnd);
      if (w->style & WS_MINIMIZE) refresh_icon_area(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: return copy_text(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits may carry a hit code. SC_MOVE + HTCAPTION is 0xF012, and the mask brings
      // it back to 0xF010.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MOVE:
          if (!(w->style & WS_MINIMIZE)) track_window_move(hwnd, MAKEPOINT(static_cast<DWORD>(lParam)));
          break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE:
          // The window can refuse to open from its icon by answering 0; the default answer below
          // is TRUE.
          if ((w->style & WS_MINIMIZE) && !SendMessage(hwnd, WM_QUERYOPEN, 0, 0)) break;
          ShowWindow(hwnd, SW_RESTORE);
          break;
        case SC_MOUSEMENU: track_menu_by_mouse(hwnd, MAKEPOINT(static_cast<DWORD>(lParam))); break;
        case SC_KEYMENU: track_menu_by_keys(hwnd, static_cast<char>(LOWORD(static_cast<DWORD>(lParam)))); break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam says that Alt is down. The command goes to the top-level window, so
      // Alt+F4 works with the focus in a child.
      if (wParam == VK_F4 && (lParam & (1 << 29))) SendMessage(top_level_of(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP:
      // Alt pressed and released alone, or F10, makes the menu bar active.
      if (wParam == VK_F10 || (wParam == VK_MENU && sys().input().menu_key_alone))
        SendMessage(top_level_of(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      // The typed character travels as lParam to SC_KEYMENU, which hands it to track_menu_by_keys;
      // a bare Alt or F10 sends 0 there.
      if (lParam & (1 << 29)) SendMessage(top_level_of(hwnd), WM_SYSCOMMAND, SC_KEYMENU, wParam);
      return 0;
    case WM_SETCURSOR:
      // The parents may decide first; a parent asked about a child's area leaves it to the child.
      if ((w->style & WS_CHILD) && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // wParam names the window under the cursor. A parent asked by its child sees another handle
      // and answers FALSE, which lets the child go on. The parent's handler may also have
      // destroyed this window.
      if (HWND(wParam) != hwnd || !IsWindow(hwnd)) return FALSE;
      if (static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))) == HTCLIENT) {
        if (w->cls && w->cls->cursor) SetCursor(w->cls->cursor);
        return w->cls && w->cls->cursor ? TRUE : FALSE;
      }
      SetCursor(LoadCursor(HINSTANCE{}, IDC_ARROW));
      return FALSE;
    case WM_MOUSEACTIVATE:
      if (w->style & WS_CHILD) {
        // A nonzero answer from the parent stands, so a parent can keep a click in its child from
        // activating.
        if (LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // The high word is nonzero for a minimized window, as activate_window fills it from
      // IsIconic; such a window does not take the focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(static_cast<DWORD>(lParam))) SetFocus(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* wp = ParamPtr<const WINDOWPOS>(static_cast<DWORD>(lParam));
      if (!wp) return 0;
      UINT flags = wp->flags;
      if (!(flags & SWP_NOMOVE))
        SendMessage(hwnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(w->client.left), static_cast<WORD>(w->client.top)));
      // Looked up again because the WM_MOVE handler may have destroyed the window.
      if ((w = find_window(hwnd)) && !(flags & SWP_NOSIZE)) {
        WORD type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, type,
                    MAKELONG(static_cast<WORD>(rect_width(w->client)), static_cast<WORD>(rect_height(w->client))));
      }
      return 0;
    }
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION: return TRUE;
    case WM_CTLCOLOR: {
      HDC hdc(wParam);
      // Controls paint their background with the returned brush. Scroll bars get their shaft
      // colour and leave the DC's text colours alone.
      if (HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_SCROLLBAR) return resolve_brush(HBRUSH(COLOR_SCROLLBAR + 1));
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
      return resolve_brush(HBRUSH(COLOR_WINDOW + 1));
    }
  }
  return 0;
}

}  // namespace mrv::win
