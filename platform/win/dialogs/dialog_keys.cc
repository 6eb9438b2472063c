/*
 * Turns key messages into dialog actions before the controls see them. IsDialogMessage takes the
 * message, dialog_key asks the window it is for which keys it wants with WM_GETDLGCODE, and what
 * is left moves the focus, presses a button or sends WM_COMMAND to the dialog. The searches for a
 * tab stop or a group member share step, which walks a list of controls in a circle. A key the
 * dialog does not use is translated and dispatched like any other message.
 */
#include "platform/win/dialogs/dialog_keys.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/win/controls/button.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialogs/dialog_proc.h"
#include "platform/win/core/focus.h"
#include "platform/win/core/input.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// Shown by its own style (the dialog itself may not be shown yet) and enabled.
bool usable(HWND hwnd) { return (style_of(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The item after `from` (or before it) in the list that passes the test, wrapping round; from itself when none.
HWND step(const std::vector<HWND>& items, HWND from, bool previous, bool (*ok)(HWND)) {
  if (items.empty()) return from;
  auto at = std::find(items.begin(), items.end(), from);
  std::size_t n = items.size();
  // A start outside the list is set so that the first step lands on an end: with 4 items, forward
  // starts at 3 and tries 0 first, backward starts at 0 and tries 3.
  std::size_t start = at == items.end() ? (previous ? 0 : n - 1) : static_cast<std::size_t>(at - items.begin());
  for (std::size_t k = 1; k <= n; ++k) {
    std::size_t i = previous ? (start + n - k) % n : (start + k) % n;
    if (ok(items[i])) return items[i];
  }
  return from;
}

LRESULT code_of(HWND hwnd, MSG* msg) { return SendMessage(hwnd, WM_GETDLGCODE, msg->wParam, ParamRef(msg)); }

void command(HWND dlg, int id) {
  HWND control = GetDlgItem(dlg, id);
  // A missing control still gives the command, with 0 for its handle, so Esc works in a dialog
  // without a Cancel button; a disabled one only beeps.
  if (control && !IsWindowEnabled(control)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(control, BN_CLICKED));
}

void enter(HWND dlg) {
  HWND focus = GetFocus();
  if (focus && IsChild(dlg, focus) && is_push_button(focus)) return command(dlg, GetDlgCtrlID(focus));
  DWORD def = static_cast<DWORD>(SendMessage(dlg, DM_GETDEFID, 0, 0));
  command(dlg, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
}

void arrow(HWND dlg, HWND focus, bool previous) {
  HWND next = GetNextDlgGroupItem(dlg, focus, previous);
  if (!next || next == focus) return;
  focus_dialog_control(dlg, next);
  LRESULT code = SendMessage(next, WM_GETDLGCODE, 0, 0);
  // The focus has moved already; only an auto radio button is also clicked, other controls of the
  // group just take the focus.
  if ((code & DLGC_RADIOBUTTON) && (style_of(next) & kButtonTypeMask) == BS_AUTORADIOBUTTON) click_button(next);
}

// The control whose text names that mnemonic, looking on from the focus; pressed, or the control after it
// focused (a label names the field that follows it).
bool mnemonic(HWND dlg, HWND focus, char key) {
  std::vector<HWND> items = snapshot_children(dlg);
  if (items.empty()) return false;
  char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  auto at = std::find(items.begin(), items.end(), focus);
  // The search starts after the focus and ends with it, so a letter shared by two controls finds
  // the other one once the focus has moved.
  std::size_t n = items.size(), start = at == items.end() ? n - 1 : static_cast<std::size_t>(at - items.begin());
  for (std::size_t k = 1; k <= n; ++k) {
    HWND c = items[(start + k) % n];
    if (!usable(c) || mnemonic_of(window_text(c)) != wanted) continue;
    LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      // The SS_NOPREFIX bit is tested for the STATIC class alone, since the same style bits mean
      // something else in other classes.
      bool shown_as_written = class_name_of(*find_window(c)) == "STATIC" && (style_of(c) & SS_NOPREFIX);
      if (shown_as_written) continue;
      if (HWND next = GetNextDlgTabItem(dlg, c, FALSE)) focus_dialog_control(dlg, next);
    } else if (code & DLGC_BUTTON) {
      click_button(c);
    } else {
      focus_dialog_control(dlg, c);
    }
    return true;
  }
  return false;
}

// The dialog's own control that a window belongs to (a combo box for its field).
HWND item_of(HWND dlg, HWND hwnd) {
  // The field inside a combo box is not a direct child of the dialog, so the search climbs to the
  // window whose parent is the dialog.
  for (HWND h = hwnd; h && h != dlg; h = GetParent(h))
    if (GetParent(h) == dlg) return h;
  return hwnd;
}

// The dialog keys of a key message; false when the message goes on to the control.
bool dialog_key(HWND dlg, MSG* msg) {
  HWND focus = item_of(dlg, msg->hwnd);
  // The window that gets the key is asked, not the item around it; the item is only where the
  // search for the next control starts.
  LRESULT code = code_of(msg->hwnd, msg);
  if (code & DLGC_WANTALLKEYS) return false;
  switch (msg->message) {
    case WM_KEYDOWN:
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) return false;
          if (HWND next = GetNextDlgTabItem(dlg, focus, GetKeyState(VK_SHIFT) < 0)) focus_dialog_control(dlg, next);
          return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (code & DLGC_WANTARROWS) return false;
          arrow(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          return true;
        case VK_RETURN:
        case VK_EXECUTE: enter(dlg); return true;
        case VK_ESCAPE: command(dlg, IDCANCEL); return true;
      }
      return false;
    case WM_CHAR:
      if (code & DLGC_WANTCHARS) return false;
      return mnemonic(dlg, focus, static_cast<char>(msg->wParam));
    case WM_SYSCHAR: return mnemonic(dlg, focus, static_cast<char>(msg->wParam));
  }
  return false;
}

bool is_key_message(UINT message) { return message == WM_KEYDOWN || message == WM_CHAR || message == WM_SYSCHAR; }

}  // namespace

BOOL IsDialogMessage(HWND dlg, MSG* msg) {
  if (!IsWindow(dlg) || (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd))) return FALSE;
  if (is_key_message(msg->message) && dialog_key(dlg, msg)) return TRUE;
  // Translating here makes the WM_CHAR or WM_SYSCHAR that comes back later for the mnemonics; a
  // key used above has returned before this and makes none.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
  return step(snapshot_children(dlg), control, previous,
              [](HWND h) { return usable(h) && (style_of(h) & WS_TABSTOP) != 0; });
}

HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
  if (!control || !IsChild(dlg, control)) return {};
  return step(group_of(control), control, previous, usable);
}

}  // namespace mrv::win
