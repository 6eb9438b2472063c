// The edit control, one line or several (ES_MULTILINE): typing, the arrow keys, Home and End, Page Up and Page
// Down (with Shift to select), Backspace and Delete, the mouse to place the caret and select (a double click
// takes a word), copy, cut and paste through the clipboard (Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Insert, Shift+Delete,
// Shift+Insert, WM_COPY, WM_CUT, WM_PASTE), undo of the last change (Ctrl+Z, Alt+Backspace, EM_UNDO; a run of
// typing is one change, and undo again takes the undo back), Ctrl+Left and Ctrl+Right by words, a limit on the length
// (EM_LIMITTEXT, 30,000 characters until set), password masking on one line (ES_PASSWORD, EM_SETPASSWORDCHAR), upper-
// or lower-casing what is typed, and a read-only mode. Without ES_AUTOHSCROLL one line may not grow wider than the
// control; several lines wrap at its width instead (edit_lines.h) and, without ES_AUTOVSCROLL or a scroll bar, may not
// grow taller than it. Enter gives a new line in a multi-line edit when it has ES_WANTRETURN, or with Ctrl held; else
// the dialog takes it. Every change tells the parent EN_UPDATE before the control repaints and EN_CHANGE after (a text
// set with WM_SETTEXT only on one line, so a program may fill its fields of several lines unnoticed); a refused
// one EN_MAXTEXT; the focus EN_SETFOCUS and EN_KILLFOCUS, after the caret has come or gone. Indexes count the
// characters of the text itself; the soft breaks of EM_FMTLINES appear only in the text read out.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "platform/win/services/clipboard.h"
#include "platform/win/core/codepage.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/edit_view.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/core/focus.h"
#include "platform/win/core/input.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win {
namespace {

bool held(int vk) { return GetKeyState(vk) < 0; }
bool read_only(HWND hwnd) { return (edit_style(hwnd) & ES_READONLY) != 0; }
bool grows_down(HWND hwnd) { return (edit_style(hwnd) & (ES_AUTOVSCROLL | WS_VSCROLL)) != 0; }

std::size_t sel_from(const EditState& s) { return std::min(s.caret, s.anchor); }
std::size_t sel_to(const EditState& s) { return std::max(s.caret, s.anchor); }

// A CR LF is one step for the caret.
bool crlf_before(const std::string& t, std::size_t pos) { return pos >= 2 && t.compare(pos - 2, 2, "\r\n") == 0; }
bool crlf_at(const std::string& t, std::size_t pos) { return t.compare(pos, 2, "\r\n") == 0; }

// The text and selection before the last change.
struct EditUndo {
  std::string text;
  WORD caret = 0;
  WORD anchor = 0;
  bool can = false;
  std::size_t typing_end = std::string::npos;  // where the run of typing that the change began has got to
};

EditUndo& undo_of(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w->control_data) w->control_data = std::make_shared<EditUndo>();
  return *static_cast<EditUndo*>(w->control_data.get());
}

void remember_for_undo(HWND hwnd, const EditState& s, std::size_t from, std::size_t added, bool typing) {
  EditUndo& u = undo_of(hwnd);
  bool continues = typing && u.can && u.typing_end == from && s.caret == s.anchor;
  if (!continues) {
    u.text = edit_text(hwnd);
    u.caret = s.caret;
    u.anchor = s.anchor;
    u.can = true;
  }
  u.typing_end = typing && added == 1 ? from + 1 : std::string::npos;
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
  DWORD style = edit_style(hwnd);
  auto b = static_cast<unsigned char>(c);
  if (style & ES_UPPERCASE) b = static_cast<unsigned char>(std::toupper(b));
  if (style & ES_LOWERCASE) b = static_cast<unsigned char>(std::tolower(b));
  if (style & ES_OEMCONVERT) b = oem_to_ansi(ansi_to_oem(b));
  return static_cast<char>(b);
}

// What may come in from outside: several lines lose their soft breaks, one line ends at its first line end.
std::string incoming(HWND hwnd, std::string text) {
  if (is_multiline(hwnd)) return without_soft_breaks(text);
  std::size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

// Puts text in place of the selection; false when the limit or the control's size refuses it.
bool replace_selection(HWND hwnd, EditState& s, const std::string& insert, bool from_keyboard) {
  std::string& t = edit_text(hwnd);
  std::size_t from = sel_from(s), to = sel_to(s);
  std::size_t added = insert.size();
  std::size_t kept = t.size() - (to - from);
  if (kept + added > s.limit) {
    std::size_t room = s.limit > kept ? s.limit - kept : 0;
    if (from_keyboard || room == 0) {
      notify_parent(hwnd, EN_MAXTEXT);
      return false;
    }
    added = room;
    if (crlf_at(insert, added - 1)) --added;  // never half a line end
  }
  std::string next = t.substr(0, from) + insert.substr(0, added) + t.substr(to);
  bool multi = is_multiline(hwnd);
  bool bounded = multi ? !grows_down(hwnd) : !(edit_style(hwnd) & ES_AUTOHSCROLL);
  if (bounded) {
    EditView v = edit_view(hwnd, s, &next);
    bool too_big = multi ? static_cast<int>(v.lines.size()) > v.rows
                         : run_width(v.shown, 0, v.shown.size(), v.widths) > rect_width(v.format);
    if (too_big) {
      notify_parent(hwnd, EN_MAXTEXT);
      return false;
    }
  }
  remember_for_undo(hwnd, s, from, added, from_keyboard && insert.size() == 1);
  t = std::move(next);
  s.caret = s.anchor = static_cast<WORD>(from + added);
  s.flags |= kModified;
  return true;
}

BOOL undo(HWND hwnd) {
  EditUndo& u = undo_of(hwnd);
  if (!u.can) return FALSE;
  if (read_only(hwnd)) return MessageBeep(0), FALSE;
  EditState s = control_state<EditState>(hwnd);
  std::swap(u.text, edit_text(hwnd));
  std::swap(u.caret, s.caret);
  std::swap(u.anchor, s.anchor);
  u.typing_end = std::string::npos;
  s.flags |= kModified;
  update(hwnd, s, true);
  return TRUE;
}

void copy(HWND hwnd) {
  EditState s = control_state<EditState>(hwnd);
  if (s.password || s.caret == s.anchor) return;
  set_clipboard_text(std::string_view(edit_text(hwnd)).substr(sel_from(s), sel_to(s) - sel_from(s)));
}

void clear(HWND hwnd) {
  EditState s = control_state<EditState>(hwnd);
  if (s.caret == s.anchor) return;
  if (read_only(hwnd)) return (void)MessageBeep(0);
  if (replace_selection(hwnd, s, {}, false)) update(hwnd, s, true);
}

void cut(HWND hwnd) {
  if (control_state<EditState>(hwnd).password) return;
  copy(hwnd);
  clear(hwnd);
}

void paste(HWND hwnd) {
  if (read_only(hwnd)) return (void)MessageBeep(0);
  std::string text = incoming(hwnd, get_clipboard_text());
  if (text.empty()) return;
  EditState s = control_state<EditState>(hwnd);
  if (replace_selection(hwnd, s, text, false))
    update(hwnd, s, true);
  else
    MessageBeep(0);
}

void type_char(HWND hwnd, char c) {
  EditState s = control_state<EditState>(hwnd);
  if (read_only(hwnd)) return (void)MessageBeep(0);
  const std::string& t = edit_text(hwnd);
  std::string insert;
  if (c == '\b') {
    if (s.caret == s.anchor) {
      if (s.caret == 0) return (void)MessageBeep(0);
      s.anchor = static_cast<WORD>(s.caret - (crlf_before(t, s.caret) ? 2 : 1));
    }
  } else if (c == '\r' || c == '\n') {
    insert = "\r\n";
  } else {
    insert = std::string(1, typed(hwnd, c));
  }
  if (!replace_selection(hwnd, s, insert, true)) return (void)MessageBeep(0);
  update(hwnd, s, true);
}

void select_word(HWND hwnd, EditState& s) {
  const std::string& t = edit_text(hwnd);
  auto blank = [&](std::size_t i) { return std::isspace(static_cast<unsigned char>(t[i])) != 0; };
  std::size_t from = s.caret, to = s.caret;
  while (from > 0 && !blank(from - 1)) --from;
  while (to < t.size() && !blank(to)) ++to;
  s.anchor = static_cast<WORD>(from);
  s.caret = static_cast<WORD>(to);
}

// The caret's new place for a movement key; false for any other key.
bool moved_caret(HWND hwnd, const EditState& s, UINT vk, std::size_t& caret) {
  const std::string& t = edit_text(hwnd);
  bool shift = held(VK_SHIFT), control = held(VK_CONTROL);
  switch (vk) {
    case VK_LEFT:
      if (control) {  // to the start of this word or the one before
        while (caret > 0 && std::isspace(static_cast<unsigned char>(t[caret - 1]))) --caret;
        while (caret > 0 && !std::isspace(static_cast<unsigned char>(t[caret - 1]))) --caret;
      } else if (!shift && s.caret != s.anchor)
        caret = sel_from(s);
      else if (caret > 0)
        caret -= crlf_before(t, caret) ? 2 : 1;
      return true;
    case VK_RIGHT:
      if (control) {  // to the start of the next word
        while (caret < t.size() && !std::isspace(static_cast<unsigned char>(t[caret]))) ++caret;
        while (caret < t.size() && std::isspace(static_cast<unsigned char>(t[caret]))) ++caret;
      } else if (!shift && s.caret != s.anchor)
        caret = sel_to(s);
      else if (caret < t.size())
        caret += crlf_at(t, caret) ? 2 : 1;
      return true;
    case VK_HOME:
    case VK_END: {
      if (control || !is_multiline(hwnd)) {
        caret = vk == VK_HOME ? 0 : t.size();
        return true;
      }
      EditView v = edit_view(hwnd, s);
      const EditLine& l = v.lines[v.line_of(caret)];
      caret = vk == VK_HOME ? l.start : (l.soft && l.end > l.start ? l.end - 1 : l.end);
      return true;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!is_multiline(hwnd)) {  // on one line Up and Down are Left and Right
        if (vk == VK_PRIOR || vk == VK_NEXT) return false;
        return moved_caret(hwnd, s, vk == VK_UP ? VK_LEFT : VK_RIGHT, caret);
      }
      EditView v = edit_view(hwnd, s);
      int step = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -v.rows : v.rows;
      int line = std::clamp(static_cast<int>(v.line_of(caret)) + step, 0, static_cast<int>(v.lines.size()) - 1);
      caret = v.pos_at(static_cast<std::size_t>(line), v.x_of(caret));
      return true;
    }
  }
  return false;
}

bool key(HWND hwnd, UINT vk) {
  EditState s = control_state<EditState>(hwnd);
  const std::string& t = edit_text(hwnd);
  bool shift = held(VK_SHIFT), control = held(VK_CONTROL);
  if (vk == VK_DELETE) {
    if (shift) return cut(hwnd), true;
    if (read_only(hwnd)) return MessageBeep(0), true;
    if (s.caret == s.anchor) {
      if (s.caret == t.size()) return true;
      s.anchor = static_cast<WORD>(s.caret + (crlf_at(t, s.caret) ? 2 : 1));
    }
    if (replace_selection(hwnd, s, {}, true)) update(hwnd, s, true);
    return true;
  }
  if (vk == VK_RETURN && control && is_multiline(hwnd)) return type_char(hwnd, '\r'), true;
  if (vk == VK_INSERT) {
    if (shift)
      paste(hwnd);
    else if (control)
      copy(hwnd);
    return true;
  }
  std::size_t caret = s.caret;
  if (!moved_caret(hwnd, s, vk, caret)) return false;
  s.caret = static_cast<WORD>(caret);
  if (!shift) s.anchor = s.caret;
  update(hwnd, s, false);
  return true;
}

void set_selection(HWND hwnd, int start, int end) {
  EditState s = control_state<EditState>(hwnd);
  int length = static_cast<int>(edit_text(hwnd).size());
  auto clamp = [&](int v) { return static_cast<WORD>(v < 0 || v > length ? length : v); };
  s.anchor = clamp(start);
  s.caret = clamp(end);
  update(hwnd, s, false);
}

void stop_tracking(HWND hwnd) {
  EditState s = control_state<EditState>(hwnd);
  if (!(s.flags & kTracking)) return;
  s.flags &= static_cast<WORD>(~kTracking);
  set_control_state(hwnd, s);
  ReleaseCapture();
}

void press(HWND hwnd, LPARAM lParam, bool twice) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  EditState s = control_state<EditState>(hwnd);
  s.caret = static_cast<WORD>(edit_pos_at(hwnd, s, MAKEPOINT(static_cast<DWORD>(lParam))));
  if (!held(VK_SHIFT)) s.anchor = s.caret;
  if (twice) select_word(hwnd, s);
  s.flags |= kTracking;
  SetCapture(hwnd);
  update(hwnd, s, false);
}

void drag(HWND hwnd, LPARAM lParam) {
  EditState s = control_state<EditState>(hwnd);
  if (!(s.flags & kTracking)) return;
  POINT p = MAKEPOINT(static_cast<DWORD>(lParam));
  std::size_t at = edit_pos_at(hwnd, s, p);
  if (at == s.caret) return;
  s.caret = static_cast<WORD>(at);
  update(hwnd, s, false);
}

// The text as the parent reads it: with the soft breaks when EM_FMTLINES asked for them.
std::string text_read_out(HWND hwnd) {
  EditState s = control_state<EditState>(hwnd);
  if (!is_multiline(hwnd) || !(s.flags & kFormatLines)) return edit_text(hwnd);
  EditView v = edit_view(hwnd, s);
  return with_soft_breaks(edit_text(hwnd), v.lines);
}

LRESULT copy_out(const std::string& text, WPARAM size, LPARAM lParam) {
  char* out = ParamPtr<char>(static_cast<DWORD>(lParam));
  if (!out || size == 0) return 0;
  std::size_t n = std::min<std::size_t>(text.size(), size - 1u);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// The line asked for by a line message: -1 for the caret's.
int line_asked(const EditView& v, const EditState& s, WPARAM wParam) {
  auto line = static_cast<std::int16_t>(wParam);
  return line < 0 ? static_cast<int>(v.line_of(s.caret)) : line;
}

LRESULT line_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState s = control_state<EditState>(hwnd);
  EditView v = edit_view(hwnd, s);
  auto count = static_cast<int>(v.lines.size());
  switch (message) {
    case EM_GETLINECOUNT: return count;
    case EM_GETFIRSTVISIBLELINE: return s.top;
    case EM_LINEINDEX: {
      int line = line_asked(v, s, wParam);
      return line < count ? static_cast<LRESULT>(v.lines[static_cast<std::size_t>(line)].start) : -1;
    }
    case EM_LINEFROMCHAR: {
      auto pos = static_cast<std::int16_t>(wParam);
      return static_cast<LRESULT>(v.line_of(pos < 0 ? sel_from(s) : static_cast<std::size_t>(pos)));
    }
    case EM_LINELENGTH: {
      if (static_cast<std::int16_t>(wParam) < 0) {  // what is left unselected on the selection's lines
        const EditLine& first = v.lines[v.line_of(sel_from(s))];
        const EditLine& last = v.lines[v.line_of(sel_to(s))];
        return static_cast<LRESULT>(sel_from(s) - first.start + (last.end > sel_to(s) ? last.end - sel_to(s) : 0));
      }
      const EditLine& l = v.lines[v.line_of(wParam)];
      return static_cast<LRESULT>(l.end - l.start);
    }
    case EM_GETLINE: {
      int line = is_multiline(hwnd) ? line_asked(v, s, wParam) : 0;
      char* out = ParamPtr<char>(static_cast<DWORD>(lParam));
      if (!out || line >= count) return 0;
      WORD room = static_cast<WORD>(static_cast<BYTE>(out[0]) | (static_cast<BYTE>(out[1]) << 8));
      const EditLine& l = v.lines[static_cast<std::size_t>(line)];
      std::size_t n = std::min<std::size_t>(l.end - l.start, room);
      std::copy_n(edit_text(hwnd).data() + l.start, n, out);
      return static_cast<LRESULT>(n);
    }
    case EM_GETRECT:
      if (RECT* r = ParamPtr<RECT>(static_cast<DWORD>(lParam))) *r = v.format;
      return 0;
  }
  return 0;
}

void scroll(HWND hwnd, int lines) {
  EditState s = control_state<EditState>(hwnd);
  scroll_lines(hwnd, s, lines);
  set_control_state(hwnd, s);
  repaint_now(hwnd);
}

// A scroll request (WM_VSCROLL, EM_SCROLL): the lines moved.
int lines_for(HWND hwnd, WORD request, WORD pos) {
  EditState s = control_state<EditState>(hwnd);
  EditView v = edit_view(hwnd, s);
  int most = std::max(static_cast<int>(v.lines.size()) - v.rows, 0);
  switch (request) {
    case SB_LINEUP: return -1;
    case SB_LINEDOWN: return 1;
    case SB_PAGEUP: return -v.rows;
    case SB_PAGEDOWN: return v.rows;
    case SB_TOP: return -s.top;
    case SB_BOTTOM: return most - s.top;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return MulDiv(pos, most, 100) - s.top;
  }
  return 0;
}

LRESULT dialog_code(HWND hwnd, LPARAM lParam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  const MSG* msg = ParamPtr<MSG>(static_cast<DWORD>(lParam));
  if (is_multiline(hwnd) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
      ((edit_style(hwnd) & ES_WANTRETURN) || held(VK_CONTROL)))
    code |= DLGC_WANTALLKEYS;
  return code;
}

}  // namespace

LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      EditState s;
      s.password = (edit_style(hwnd) & ES_PASSWORD) && !is_multiline(hwnd) ? '*' : 0;
      edit_text(hwnd) = incoming(hwnd, edit_text(hwnd));
      set_control_state(hwnd, s);
      if (is_multiline(hwnd) && (edit_style(hwnd) & WS_VSCROLL)) SetScrollRange(hwnd, SB_VERT, 0, 100, FALSE);
      return 0;
    }
    case WM_GETDLGCODE: return dialog_code(hwnd, lParam);
    case WM_SETFONT:
      set_control_font(hwnd, HFONT(wParam));
      if (lParam) repaint_now(hwnd);
      return 0;
    case WM_GETFONT: return control_font(hwnd);
    case WM_SETTEXT: {
      const char* text = ParamPtr<const char>(static_cast<DWORD>(lParam));
      edit_text(hwnd) = incoming(hwnd, text ? text : "");
      undo_of(hwnd) = EditUndo{};
      EditState s = control_state<EditState>(hwnd);
      s.caret = s.anchor = s.top = s.left = 0;
      s.flags &= static_cast<WORD>(~kModified);
      update(hwnd, s, !is_multiline(hwnd));  // a text set into several lines is no change to tell of
      return TRUE;
    }
    case WM_GETTEXT: return copy_out(text_read_out(hwnd), wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text_read_out(hwnd).size());
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      paint_edit(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE: {
      EditState s = control_state<EditState>(hwnd);
      keep_caret_shown(hwnd, s);
      set_control_state(hwnd, s);
      break;
    }
    case WM_ENABLE: repaint_now(hwnd); return 0;
    case WM_SETFOCUS:
      repaint_now(hwnd);
      notify_parent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      stop_tracking(hwnd);
      repaint_now(hwnd);
      notify_parent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_CHAR: {
      auto c = static_cast<unsigned char>(wParam);
      if (c == 3) return copy(hwnd), 0;    // Ctrl+C
      if (c == 22) return paste(hwnd), 0;  // Ctrl+V
      if (c == 24) return cut(hwnd), 0;    // Ctrl+X
      if (c == 26) return undo(hwnd), 0;   // Ctrl+Z
      bool multi = is_multiline(hwnd);
      if (c == '\b' || (c >= 0x20 && c != 0x7F) || (multi && (c == '\r' || c == '\n' || c == '\t')))
        type_char(hwnd, static_cast<char>(c));
      return 0;
    }
    case WM_KEYDOWN:
      if (key(hwnd, wParam)) return 0;
      break;
    case WM_LBUTTONDOWN: press(hwnd, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: press(hwnd, lParam, true); return 0;
    case WM_MOUSEMOVE: drag(hwnd, lParam); return 0;
    case WM_LBUTTONUP: stop_tracking(hwnd); return 0;
    case WM_VSCROLL:
      if (!is_multiline(hwnd)) break;
      scroll(hwnd, lines_for(hwnd, wParam, LOWORD(static_cast<DWORD>(lParam))));
      return 0;
    case EM_SCROLL:
      if (is_multiline(hwnd)) scroll(hwnd, lines_for(hwnd, wParam, 0));
      return 0;
    case EM_LINESCROLL:
      if (is_multiline(hwnd)) scroll(hwnd, static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))));
      return TRUE;
    case WM_COPY: copy(hwnd); return 0;
    case WM_CUT: cut(hwnd); return 0;
    case WM_PASTE: paste(hwnd); return 0;
    case WM_CLEAR: clear(hwnd); return 0;
    case WM_UNDO:
    case EM_UNDO: return undo(hwnd);
    case EM_CANUNDO: return undo_of(hwnd).can ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: undo_of(hwnd) = EditUndo{}; return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_BACK) return undo(hwnd), 0;
      break;
    case EM_GETSEL: {
      EditState s = control_state<EditState>(hwnd);
      return MAKELONG(static_cast<WORD>(sel_from(s)), static_cast<WORD>(sel_to(s)));
    }
    case EM_SETSEL:
      set_selection(hwnd, static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                    static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam))));
      return 0;
    case EM_REPLACESEL: {
      const char* insert = ParamPtr<const char>(static_cast<DWORD>(lParam));
      EditState s = control_state<EditState>(hwnd);
      if (replace_selection(hwnd, s, incoming(hwnd, insert ? insert : ""), false)) update(hwnd, s, true);
      return 0;
    }
    case EM_GETLINECOUNT:
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE:
    case EM_GETRECT: return line_message(hwnd, message, wParam, lParam);
    case EM_FMTLINES: {
      EditState s = control_state<EditState>(hwnd);
      s.flags = wParam ? static_cast<WORD>(s.flags | kFormatLines) : static_cast<WORD>(s.flags & ~kFormatLines);
      set_control_state(hwnd, s);
      return wParam ? TRUE : FALSE;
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
      s.limit = wParam ? wParam : kDefaultEditLimit;
      set_control_state(hwnd, s);
      return 0;
    }
    case EM_SETPASSWORDCHAR: {
      EditState s = control_state<EditState>(hwnd);
      if (is_multiline(hwnd)) return 0;
      s.password = LOBYTE(wParam);
      s.left = 0;
      update(hwnd, s, false);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return control_state<EditState>(hwnd).password;
    case EM_SETREADONLY: {
      DWORD style = edit_style(hwnd);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      return TRUE;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace mrv::win
