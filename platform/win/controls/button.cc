/*
 * Runs a button as a state machine over window messages, with the check value and flag bits stored
 * per window. Mouse, key and focus messages change the flags through set_flag, which saves the
 * state before it redraws, because painting reads the stored state again. A completed click ends
 * in clicked, which updates automatic kinds and then notifies the parent. The look comes from the
 * painter passed in, except for owner-drawn buttons, whose parent draws them.
 */
#include "platform/win/controls/button.h"

#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/dialogs/dialog_proc.h"
#include "platform/win/core/focus.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

// kTracking lasts from the mouse press to its release, while kPressed can go off and on in between
// as the pointer leaves and returns. kSpaceDown marks a press begun with the space bar.
enum ButtonFlag : WORD { kPressed = 1, kFocused = 2, kTracking = 4, kSpaceDown = 8 };

// Handled as a copy: a change counts only after set_control_state. A copy held across a call that
// changes the state is stale and must not be written back.
struct ButtonState {
  HFONT font;
  WORD check = 0;
  WORD flags = 0;
};
static_assert(sizeof(ButtonState) <= kButtonStateSize);

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
DWORD type_of(HWND hwnd) { return style_of(hwnd) & kButtonTypeMask; }

bool is_push(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool is_check(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool is_radio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool takes_clicks(DWORD type) { return type != BS_GROUPBOX; }

void draw_item(HWND hwnd, HDC hdc, const ButtonState& s, UINT action) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  dis.itemAction = action;
  dis.itemState = ((s.flags & kPressed) ? ODS_SELECTED : 0) | ((s.flags & kFocused) ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = hwnd;
  dis.hDC = hdc;
  GetClientRect(hwnd, &dis.rcItem);
  // Sent rather than posted, because dis lives on this stack frame and the parent must finish with
  // it before the return.
  SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), ParamRef(&dis));
}

void paint(HWND hwnd, HDC hdc, ButtonPainter painter, UINT action) {
  ButtonState s = control_state<ButtonState>(hwnd);
  if (type_of(hwnd) == BS_OWNERDRAW) return draw_item(hwnd, hdc, s, action);
  ButtonLook look;
  look.type = type_of(hwnd);
  look.style = style_of(hwnd);
  look.pressed = (s.flags & kPressed) != 0;
  look.focused = (s.flags & kFocused) != 0;
  look.enabled = IsWindowEnabled(hwnd);
  look.check = s.check;
  look.text = window_text(hwnd);
  GetClientRect(hwnd, &look.rect);
  // The font is selected before the painter runs, so text measured there uses the control's own
  // font; the old one goes back afterwards.
  HFONT old = select_control_font(hdc, hwnd);
  painter(hwnd, hdc, look);
  SelectObject(hdc, old);
}

// Repaints at once; an owner-drawn button is asked to draw the part that changed.
void redraw(HWND hwnd, ButtonPainter painter, UINT action) {
  // A hidden button only keeps its new state, which the next WM_PAINT shows.
  if (!IsWindowVisible(hwnd)) return;
  if (type_of(hwnd) != BS_OWNERDRAW) return repaint_now(hwnd);
  HDC hdc = GetDC(hwnd);
  paint(hwnd, hdc, painter, action);
  ReleaseDC(hwnd, hdc);
}

void set_flag(HWND hwnd, WORD flag, bool on, ButtonPainter painter, UINT action) {
  ButtonState s = control_state<ButtonState>(hwnd);
  WORD flags = on ? static_cast<WORD>(s.flags | flag) : static_cast<WORD>(s.flags & ~flag);
  // Without a change there is no redraw, so repeated mouse moves or key repeats do not flicker.
  if (flags == s.flags) return;
  s.flags = flags;
  set_control_state(hwnd, s);
  redraw(hwnd, painter, action);
}

void set_check(HWND hwnd, int check) {
  ButtonState s = control_state<ButtonState>(hwnd);
  if (s.check == check) return;
  s.check = static_cast<WORD>(check);
  set_control_state(hwnd, s);
  if (IsWindowVisible(hwnd)) repaint_now(hwnd);
}

// What a completed click does: the automatic kinds change, then the parent hears of it.
void clicked(HWND hwnd) {
  DWORD type = type_of(hwnd);
  ButtonState s = control_state<ButtonState>(hwnd);
  if (type == BS_AUTOCHECKBOX) set_check(hwnd, s.check ? 0 : 1);
  // Cycles 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0.
  if (type == BS_AUTO3STATE) set_check(hwnd, (s.check + 1) % 3);
  if (type == BS_AUTORADIOBUTTON) {
    // The others are cleared before this one is set, and the parent is told last, so it finds the
    // group already settled. The dialog code picks out radio buttons, since a group may hold other
    // controls.
    for (HWND other : group_of(hwnd))
      if (other != hwnd && SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        SendMessage(other, BM_SETCHECK, 0, 0);
    set_check(hwnd, 1);
  }
  notify_parent(hwnd, BN_CLICKED);
}

LRESULT dialog_code(DWORD type) {
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  // Must come before the is_push test, which also accepts the default button.
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (is_push(type) || type == BS_OWNERDRAW || type == BS_USERBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (is_radio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  return DLGC_BUTTON;
}

// Expects client coordinates in lParam. While the mouse is captured they may lie outside the
// window, even below zero.
bool inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  return PtInRect(&r, MAKEPOINT(static_cast<DWORD>(lParam)));
}

}  // namespace

std::vector<HWND> group_of(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  std::vector<HWND> siblings = snapshot_children(parent);
  std::size_t at = 0;
  while (at < siblings.size() && siblings[at] != hwnd) ++at;
  // A window not found among its parent's children forms a group of its own.
  if (at == siblings.size()) return {hwnd};
  std::size_t first = at;
  while (first > 0 && !(GetWindowLong(siblings[first], GWL_STYLE) & WS_GROUP)) --first;
  // The search starts after the button itself, so its own WS_GROUP does not end the group. With
  // siblings A (WS_GROUP), B, C and D (WS_GROUP), asking for C gives first 0 and last 3: A, B and
  // C.
  std::size_t last = at + 1;
  while (last < siblings.size() && !(GetWindowLong(siblings[last], GWL_STYLE) & WS_GROUP)) ++last;
  return std::vector<HWND>(siblings.begin() + static_cast<long>(first), siblings.begin() + static_cast<long>(last));
}

LRESULT button_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ButtonPainter painter) {
  DWORD type = type_of(hwnd);
  switch (message) {
    case WM_NCHITTEST:
      // Lets the mouse reach the controls that a group box surrounds.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE: return dialog_code(type);
    case WM_SETFONT:
      set_control_font(hwnd, HFONT(wParam));
      if (lParam) repaint_now(hwnd);
      return 0;
    case WM_GETFONT: return control_font(hwnd);
    case WM_SETTEXT: {
      // The default handling stores the text first, so that the redraw shows the new one.
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      redraw(hwnd, painter, ODA_DRAWENTIRE);
      return r;
    }
    case WM_ENABLE: redraw(hwnd, painter, ODA_DRAWENTIRE); return 0;
    // Claims the erasing as done; the painter fills the background itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      paint(hwnd, hdc, painter, ODA_DRAWENTIRE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETFOCUS:
      set_flag(hwnd, kFocused, true, painter, ODA_FOCUS);
      if (is_push(type)) follow_default_button(GetParent(hwnd), hwnd);
      return 0;
    case WM_KILLFOCUS: {
      ButtonState s = control_state<ButtonState>(hwnd);
      if (s.flags & kTracking) ReleaseCapture();
      // Tracking and space are dropped and saved before the redraws, so a later button or key
      // release finds no press to complete and causes no click.
      s.flags &= static_cast<WORD>(~(kTracking | kSpaceDown));
      set_control_state(hwnd, s);
      set_flag(hwnd, kPressed, false, painter, ODA_SELECT);
      set_flag(hwnd, kFocused, false, painter, ODA_FOCUS);
      if (is_push(type)) follow_default_button(GetParent(hwnd), HWND(wParam));
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      // These kinds report a double click as such; for the rest the second press acts as an
      // ordinary one, so quick clicks all count.
      if (is_radio(type) || type == BS_OWNERDRAW || type == BS_USERBUTTON) {
        notify_parent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN: {
      if (!takes_clicks(type)) return 0;
      SetCapture(hwnd);
      ButtonState s = control_state<ButtonState>(hwnd);
      s.flags |= kTracking;
      // Saved before SetFocus, whose WM_SETFOCUS handling changes the stored flags; the copy s is
      // not used after that.
      set_control_state(hwnd, s);
      if (GetFocus() != hwnd) SetFocus(hwnd);
      set_flag(hwnd, kPressed, true, painter, ODA_SELECT);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (control_state<ButtonState>(hwnd).flags & kTracking)
        set_flag(hwnd, kPressed, inside(hwnd, lParam), painter, ODA_SELECT);
      return 0;
    case WM_LBUTTONUP: {
      ButtonState s = control_state<ButtonState>(hwnd);
      if (!(s.flags & kTracking)) return 0;
      ReleaseCapture();
      s.flags &= static_cast<WORD>(~kTracking);
      set_control_state(hwnd, s);
      // The button is drawn released before clicked notifies the parent, whose handler may take
      // long or destroy the window.
      set_flag(hwnd, kPressed, false, painter, ODA_SELECT);
      if (inside(hwnd, lParam)) clicked(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && takes_clicks(type)) {
        ButtonState s = control_state<ButtonState>(hwnd);
        s.flags |= kSpaceDown;
        set_control_state(hwnd, s);
        set_flag(hwnd, kPressed, true, painter, ODA_SELECT);
        return 0;
      }
      break;
    case WM_KEYUP:
      // Only a space pressed while this button had the focus counts; a key released after focus
      // arrived from elsewhere does nothing.
      if (wParam == VK_SPACE && (control_state<ButtonState>(hwnd).flags & kSpaceDown)) {
        ButtonState s = control_state<ButtonState>(hwnd);
        s.flags &= static_cast<WORD>(~kSpaceDown);
        set_control_state(hwnd, s);
        set_flag(hwnd, kPressed, false, painter, ODA_SELECT);
        clicked(hwnd);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == ' ') return 0;
      break;
    case BM_GETCHECK: return is_check(type) || is_radio(type) ? control_state<ButtonState>(hwnd).check : 0;
    case BM_SETCHECK:
      // Values above 2 count as plain checked, which keeps the stored check within 0 to 2.
      if (is_check(type) || is_radio(type)) set_check(hwnd, wParam > 2 ? 1 : wParam);
      return 0;
    case BM_GETSTATE: {
      ButtonState s = control_state<ButtonState>(hwnd);
      return s.check | ((s.flags & kPressed) ? kButtonHighlighted : 0) | ((s.flags & kFocused) ? kButtonFocused : 0);
    }
    case BM_SETSTATE: set_flag(hwnd, kPressed, wParam != 0, painter, ODA_SELECT); return 0;
    case BM_SETSTYLE: {
      // Only the type bits are replaced; the other style bits stay as they were.
      DWORD style = (style_of(hwnd) & ~kButtonTypeMask) | (wParam & kButtonTypeMask);
      if (style == style_of(hwnd)) return 0;
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
      if (lParam) redraw(hwnd, painter, ODA_DRAWENTIRE);
      return 0;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return button_message(hwnd, message, wParam, lParam, paint_standard_button);
}

// Clicks without mouse or keyboard. Kinds other than check boxes and radio buttons just notify the
// parent, with no change of focus or pressed look.
void click_button(HWND hwnd) {
  DWORD type = type_of(hwnd);
  if (!IsWindowEnabled(hwnd) || !takes_clicks(type)) return;
  if (!is_check(type) && !is_radio(type)) return notify_parent(hwnd, BN_CLICKED);
  SetFocus(hwnd);
  // Moving the focus runs other handlers, which may have destroyed the button.
  if (IsWindow(hwnd)) clicked(hwnd);
}

}  // namespace mrv::win
