// The static control: a text (left, centred or right, broken into lines at blanks, or one line), a filled or
// framed rectangle, an icon (SS_ICON: the icon its text names, "#32513" for a number, of the program or else a
// stock one), or nothing at all when hidden (a position marker the program reads). The mouse passes
// through it to the window beneath (HTTRANSPARENT). Its text takes the colours its parent gives with
// WM_CTLCOLOR (CTLCOLOR_STATIC).
#include <cstdlib>
#include <string>

#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/system.h"
#include "platform/win/core/cursors.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/icons.h"
#include "platform/win/modules/resources.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win {
namespace {

struct StaticState {
  HFONT font;
};
static_assert(sizeof(StaticState) <= kStaticStateSize);

bool is_text(DWORD type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

UINT text_format(DWORD style) {
  UINT no_prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
  switch (style & kStaticTypeMask) {
    case SS_CENTER: return DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | no_prefix;
    case SS_RIGHT: return DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS | no_prefix;
    case SS_SIMPLE: return DT_LEFT | DT_SINGLELINE | no_prefix;
    case SS_LEFTNOWORDWRAP: return DT_LEFT | DT_EXPANDTABS | no_prefix;
  }
  return DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | no_prefix;
}

HICON icon_of(HWND hwnd) {
  std::string name = window_text(hwnd);
  HINSTANCE instance(GetWindowWord(hwnd, GWW_HINSTANCE));
  if (name.size() > 1 && name[0] == '#') {
    LPCSTR number = MAKEINTRESOURCE(static_cast<WORD>(std::strtoul(name.c_str() + 1, nullptr, 10)));
    if (instance && find_resource_entry(instance, kRtGroupIcon, number)) return LoadIcon(instance, number);
    return LoadIcon(HINSTANCE{}, number);
  }
  return name.empty() ? HICON{} : LoadIcon(instance, name.c_str());
}

void paint(HWND hwnd, HDC hdc) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD type = style & kStaticTypeMask;
  RECT r;
  GetClientRect(hwnd, &r);
  switch (type) {
    case SS_BLACKRECT: return fill_solid(hdc, r, GetSysColor(COLOR_WINDOWFRAME));
    case SS_GRAYRECT: return fill_solid(hdc, r, GetSysColor(COLOR_BACKGROUND));
    case SS_WHITERECT: return fill_solid(hdc, r, GetSysColor(COLOR_WINDOW));
    case SS_BLACKFRAME: return frame_solid(hdc, r, GetSysColor(COLOR_WINDOWFRAME));
    case SS_GRAYFRAME: return frame_solid(hdc, r, GetSysColor(COLOR_BACKGROUND));
    case SS_WHITEFRAME: return frame_solid(hdc, r, GetSysColor(COLOR_WINDOW));
    case SS_ICON: {
      FillRect(hdc, &r, control_brush(hwnd, hdc, CTLCOLOR_STATIC));
      if (HICON icon = icon_of(hwnd)) DrawIcon(hdc, 0, 0, icon);
      return;
    }
  }
  if (!is_text(type)) return;
  FillRect(hdc, &r, control_brush(hwnd, hdc, CTLCOLOR_STATIC));
  HFONT old = select_control_font(hdc, hwnd);
  draw_label(hdc, r, window_text(hwnd), text_format(style), IsWindowEnabled(hwnd));
  SelectObject(hdc, old);
}

}  // namespace

LRESULT static_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      set_control_font(hwnd, HFONT(wParam));
      if (lParam) repaint_now(hwnd);
      return 0;
    case WM_GETFONT: return control_font(hwnd);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      if (IsWindowVisible(hwnd)) repaint_now(hwnd);
      return r;
    }
    case WM_ENABLE:
      if (IsWindowVisible(hwnd)) repaint_now(hwnd);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      paint(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace mrv::win
