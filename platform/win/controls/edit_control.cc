// The edit control, one line: typing, the arrow keys, Home and End (with Shift to select), Backspace and Delete,
// the mouse to place the caret and select, a limit on the length (EM_LIMITTEXT, 30,000 characters until set),
// password masking (ES_PASSWORD, EM_SETPASSWORDCHAR), upper- or lower-casing what is typed, and a read-only
// mode. Without ES_AUTOHSCROLL a line may not grow wider than the control. It tells its parent of changes
// (EN_UPDATE, EN_CHANGE), of the limit (EN_MAXTEXT) and of the focus (EN_SETFOCUS, EN_KILLFOCUS). The caret is
// drawn as a steady line while the control has the focus. Several lines come with the remaining controls.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/win/codepage.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/defwindow.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/focus.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/paint.h"
#include "platform/win/param_ref.h"
#include "platform/win/rect.h"
#include "platform/win/system.h"
#include "platform/win/gdi/text.h"
#include "platform/win/user_constants.h"

namespace mrv::win {
namespace {

constexpr WORD kDefaultLimit = 30000;
constexpr int kMargin = 2;

enum EditFlag : WORD { kModified = 1, kTracking = 2 };

struct EditState {
  HFONT font;
  WORD caret = 0;
  WORD anchor = 0;  // the other end of the selection
  WORD first = 0;   // the first character shown
  WORD limit = kDefaultLimit;
  WORD password = 0;
  WORD flags = 0;
};
static_assert(sizeof(EditState) <= kEditStateSize);

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

std::string& text_of(HWND hwnd) { return find_window(hwnd)->text; }

// What the control shows: the text, or one password character for each of its characters.
std::string shown(HWND hwnd, const EditState& s) {
  const std::string& t = text_of(hwnd);
  return s.password ? std::string(t.size(), static_cast<char>(s.password)) : t;
}

// Pixel widths of the shown text from `from`, measured in the control's font.
class Measure {
 public:
  explicit Measure(HWND hwnd) : hwnd_(hwnd), hdc_(GetDC(hwnd)), old_(select_control_font(hdc_, hwnd)) {}
  ~Measure() {
    SelectObject(hdc_, old_);
    ReleaseDC(hwnd_, hdc_);
  }
  int width(const std::string& s, std::size_t from, std::size_t to) {
    if (to <= from) return 0;
    return LOWORD(GetTextExtent(hdc_, s.c_str() + from, static_cast<int>(to - from)));
  }
  int height() {
    TEXTMETRIC tm;
    GetTextMetrics(hdc_, &tm);
    return tm.tmHeight;
  }

 private:
  HWND hwnd_;
  HDC hdc_;
  HFONT old_;
};

int room(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return std::max(rect_width(r) - 2 * kMargin, 1);
}

// Scrolls so that the caret is in sight.
void keep_caret_shown(HWND hwnd, EditState& s) {
  std::string t = shown(hwnd, s);
  if (s.first > t.size()) s.first = static_cast<WORD>(t.size());
  if (s.caret < s.first) s.first = s.caret;
  Measure m(hwnd);
  int width = room(hwnd);
  while (s.first < s.caret && m.width(t, s.first, s.caret) > width) ++s.first;
}

std::size_t char_at(HWND hwnd, const EditState& s, int x) {
  std::string t = shown(hwnd, s);
  Measure m(hwnd);
  std::size_t i = s.first;
  int left = kMargin;
  while (i < t.size()) {
    int w = m.width(t, i, i + 1);
    if (x < left + w / 2) break;
    left += w;
    ++i;
  }
  return i;
}

void update(HWND hwnd, EditState& s, bool changed) {
  keep_caret_shown(hwnd, s);
  set_control_state(hwnd, s);
  if (changed) notify_parent(hwnd, EN_UPDATE);
  if (!IsWindow(hwnd)) return;
  repaint_now(hwnd);
  if (changed) notify_parent(hwnd, EN_CHANGE);
}

char typed(HWND hwnd, char c) {
  DWORD style = style_of(hwnd);
  auto b = static_cast<unsigned char>(c);
  if (style & ES_UPPERCASE) b = static_cast<unsigned char>(std::toupper(b));
  if (style & ES_LOWERCASE) b = static_cast<unsigned char>(std::tolower(b));
  if (style & ES_OEMCONVERT) b = oem_to_ansi(ansi_to_oem(b));
  return static_cast<char>(b);
}

// Puts text in place of the selection; false when the limit or the width refuses it.
bool replace_selection(HWND hwnd, EditState& s, const std::string& insert, bool from_keyboard) {
  std::string& t = text_of(hwnd);
  std::size_t from = std::min(s.caret, s.anchor), to = std::max(s.caret, s.anchor);
  std::string next = t.substr(0, from) + insert + t.substr(to);
  std::size_t added = insert.size();
  if (next.size() > s.limit) {
    std::size_t over = next.size() - s.limit;
    if (from_keyboard || over > added) {
      notify_parent(hwnd, EN_MAXTEXT);
      return false;
    }
    added -= over;
    next = t.substr(0, from) + insert.substr(0, added) + t.substr(to);
  }
  if (!(style_of(hwnd) & ES_AUTOHSCROLL)) {
    std::string masked = s.password ? std::string(next.size(), static_cast<char>(s.password)) : next;
    Measure m(hwnd);
    if (m.width(masked, 0, masked.size()) > room(hwnd)) {
      notify_parent(hwnd, EN_MAXTEXT);
      return false;
    }
  }
  t = std::move(next);
  s.caret = s.anchor = static_cast<WORD>(from + added);
  s.flags |= kModified;
  return true;
}

void type_char(HWND hwnd, char c) {
  EditState s = control_state<EditState>(hwnd);
  if (style_of(hwnd) & ES_READONLY) return (void)MessageBeep(0);
  if (c == '\b') {
    if (s.caret == s.anchor) {
      if (s.caret == 0) return (void)MessageBeep(0);
      s.anchor = static_cast<WORD>(s.caret - 1);
    }
    replace_selection(hwnd, s, {}, true);
  } else if (!replace_selection(hwnd, s, std::string(1, typed(hwnd, c)), true)) {
    MessageBeep(0);
    return;
  }
  update(hwnd, s, true);
}

bool key(HWND hwnd, UINT vk) {
  EditState s = control_state<EditState>(hwnd);
  std::size_t length = text_of(hwnd).size();
  bool shift = GetKeyState(VK_SHIFT) < 0;
  std::size_t caret = s.caret;
  switch (vk) {
    case VK_LEFT:
      if (!shift && s.caret != s.anchor)
        caret = std::min(s.caret, s.anchor);
      else if (caret > 0)
        --caret;
      break;
    case VK_RIGHT:
      if (!shift && s.caret != s.anchor)
        caret = std::max(s.caret, s.anchor);
      else if (caret < length)
        ++caret;
      break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = length; break;
    case VK_DELETE:
      if (style_of(hwnd) & ES_READONLY) {
        MessageBeep(0);
        return true;
      }
      if (s.caret == s.anchor) {
        if (s.caret == length) return true;
        s.anchor = static_cast<WORD>(s.caret + 1);
      }
      replace_selection(hwnd, s, {}, true);
      update(hwnd, s, true);
      return true;
    default: return false;
  }
  s.caret = static_cast<WORD>(caret);
  if (!shift) s.anchor = s.caret;
  update(hwnd, s, false);
  return true;
}

void set_selection(HWND hwnd, int start, int end) {
  EditState s = control_state<EditState>(hwnd);
  int length = static_cast<int>(text_of(hwnd).size());
  auto clamp = [&](int v) { return static_cast<WORD>(v < 0 || v > length ? length : v); };
  s.anchor = clamp(start);
  s.caret = clamp(end);
  update(hwnd, s, false);
}

void paint(HWND hwnd, HDC hdc) {
  EditState s = control_state<EditState>(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = control_brush(hwnd, hdc, CTLCOLOR_EDIT);
  FillRect(hdc, &r, brush);
  HFONT old = select_control_font(hdc, hwnd);
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  std::string t = shown(hwnd, s);
  int y = (rect_height(r) - tm.tmHeight) / 2;
  bool focused = GetFocus() == hwnd;
  std::size_t sel_from = std::min(s.caret, s.anchor), sel_to = std::max(s.caret, s.anchor);
  if (!focused && !(style_of(hwnd) & ES_NOHIDESEL)) sel_from = sel_to = 0;
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  COLORREF ink = GetTextColor(hdc);
  int x = kMargin;
  int caret_x = kMargin;
  for (std::size_t i = s.first; i < t.size() && x < r.right; ++i) {
    bool selected = i >= sel_from && i < sel_to;
    SetBkMode(hdc, selected ? OPAQUE : TRANSPARENT);
    SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(hdc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    TextOut(hdc, x, y, t.c_str() + i, 1);
    x += LOWORD(GetTextExtent(hdc, t.c_str() + i, 1));
    if (i + 1 == s.caret) caret_x = x;
  }
  if (s.caret <= s.first) caret_x = kMargin;
  if (focused) {
    RECT caret{caret_x, y, caret_x + 1, y + tm.tmHeight};
    FillRect(hdc, &caret, HBRUSH(GetStockObject(BLACK_BRUSH)));
  }
  SelectObject(hdc, old);
}

void press(HWND hwnd, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  EditState s = control_state<EditState>(hwnd);
  s.caret = static_cast<WORD>(char_at(hwnd, s, MAKEPOINT(static_cast<DWORD>(lParam)).x));
  if (GetKeyState(VK_SHIFT) >= 0) s.anchor = s.caret;
  s.flags |= kTracking;
  SetCapture(hwnd);
  update(hwnd, s, false);
}

void drag(HWND hwnd, LPARAM lParam) {
  EditState s = control_state<EditState>(hwnd);
  if (!(s.flags & kTracking)) return;
  int x = MAKEPOINT(static_cast<DWORD>(lParam)).x;
  std::size_t at = char_at(hwnd, s, x);
  if (x < 0 && s.first > 0) at = s.first - 1u;
  if (at == s.caret) return;
  s.caret = static_cast<WORD>(at);
  update(hwnd, s, false);
}

}  // namespace

LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      EditState s;
      s.password = (style_of(hwnd) & ES_PASSWORD) ? '*' : 0;
      set_control_state(hwnd, s);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
      set_control_font(hwnd, HFONT(wParam));
      if (lParam) repaint_now(hwnd);
      return 0;
    case WM_GETFONT: return control_font(hwnd);
    case WM_SETTEXT: {
      DefWindowProc(hwnd, message, wParam, lParam);
      EditState s = control_state<EditState>(hwnd);
      s.caret = s.anchor = s.first = 0;
      s.flags &= static_cast<WORD>(~kModified);
      update(hwnd, s, true);
      return TRUE;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      paint(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ENABLE: repaint_now(hwnd); return 0;
    case WM_SETFOCUS:
      repaint_now(hwnd);
      notify_parent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS: {
      EditState s = control_state<EditState>(hwnd);
      if (s.flags & kTracking) {
        s.flags &= static_cast<WORD>(~kTracking);
        set_control_state(hwnd, s);
        ReleaseCapture();
      }
      repaint_now(hwnd);
      notify_parent(hwnd, EN_KILLFOCUS);
      return 0;
    }
    case WM_CHAR: {
      auto c = static_cast<unsigned char>(wParam);
      if (c == '\b' || (c >= 0x20 && c != 0x7F)) type_char(hwnd, static_cast<char>(c));
      return 0;
    }
    case WM_KEYDOWN:
      if (key(hwnd, wParam)) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: press(hwnd, lParam); return 0;
    case WM_MOUSEMOVE: drag(hwnd, lParam); return 0;
    case WM_LBUTTONUP: {
      EditState s = control_state<EditState>(hwnd);
      if (s.flags & kTracking) {
        s.flags &= static_cast<WORD>(~kTracking);
        set_control_state(hwnd, s);
        ReleaseCapture();
      }
      return 0;
    }
    case WM_CLEAR: {
      EditState s = control_state<EditState>(hwnd);
      if (s.caret != s.anchor && !(style_of(hwnd) & ES_READONLY) && replace_selection(hwnd, s, {}, false))
        update(hwnd, s, true);
      return 0;
    }
    case EM_GETSEL: {
      EditState s = control_state<EditState>(hwnd);
      return MAKELONG(std::min(s.caret, s.anchor), std::max(s.caret, s.anchor));
    }
    case EM_SETSEL:
      set_selection(hwnd, static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                    static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam))));
      return 0;
    case EM_REPLACESEL: {
      const char* insert = ParamPtr<const char>(static_cast<DWORD>(lParam));
      EditState s = control_state<EditState>(hwnd);
      if (replace_selection(hwnd, s, insert ? insert : "", false)) update(hwnd, s, true);
      return 0;
    }
    case EM_GETMODIFY: return (control_state<EditState>(hwnd).flags & kModified) ? TRUE : FALSE;
    case EM_SETMODIFY: {
      EditState s = control_state<EditState>(hwnd);
      s.flags = wParam ? static_cast<WORD>(s.flags | kModified) : static_cast<WORD>(s.flags & ~kModified);
      set_control_state(hwnd, s);
      return 0;
    }
    case EM_LIMITTEXT: {
      EditState s = control_state<EditState>(hwnd);
      s.limit = wParam ? wParam : kDefaultLimit;
      set_control_state(hwnd, s);
      return 0;
    }
    case EM_SETPASSWORDCHAR: {
      EditState s = control_state<EditState>(hwnd);
      s.password = LOBYTE(wParam);
      s.first = 0;
      update(hwnd, s, false);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return control_state<EditState>(hwnd).password;
    case EM_SETREADONLY: {
      DWORD style = style_of(hwnd);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      return TRUE;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace mrv::win
