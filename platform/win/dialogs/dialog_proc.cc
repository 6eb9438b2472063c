/*
 * Runs a dialog's messages: DefDlgProc offers each one to the dialog procedure through
 * dialog_proc_answer and, when that gives no answer, falls to dialog_default. The dialog's state
 * lives in the window's extra bytes as DialogWords, read and written as whole copies. Focus
 * changes made here go through focus_dialog_control, which selects an edit's text.
 * follow_default_button keeps the push buttons' styles in step with the focus and the default id.
 */
#include "platform/win/dialogs/dialog_proc.h"

#include <cstring>

#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/dialogs/dialog_keys.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/core/focus.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

// The words follow the three longs at 0, 4 and 8; the assert keeps them within the 30 reserved
// bytes, so DialogWords may take at most 18.
constexpr std::size_t kWordsAt = 12;
static_assert(kWordsAt + sizeof(DialogWords) <= static_cast<std::size_t>(DLGWINDOWEXTRA));

bool returns_itself(UINT message) {
  return message == WM_CTLCOLOR || message == WM_INITDIALOG || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
         message == WM_CHARTOITEM || message == WM_QUERYDRAGICON;
}

bool inside(HWND dlg, HWND hwnd) { return hwnd && IsChild(dlg, hwnd); }

void save_focus(HWND dlg) {
  HWND focus = GetFocus();
  if (!inside(dlg, focus)) return;
  DialogWords words = dialog_words(dlg);
  words.saved_focus = focus;
  set_dialog_words(dlg, words);
}

void restore_focus(HWND dlg) {
  if (inside(dlg, GetFocus())) return;
  HWND saved = dialog_words(dlg).saved_focus;
  // A saved control that is gone, is no longer in the dialog or is disabled gives way to the first
  // tab stop.
  if (!inside(dlg, saved) || !IsWindowEnabled(saved)) saved = GetNextDlgTabItem(dlg, HWND{}, FALSE);
  if (saved) focus_dialog_control(dlg, saved);
}

LRESULT erase(HWND dlg, HDC hdc) {
  HBRUSH brush = HBRUSH(static_cast<WORD>(SendMessage(dlg, WM_CTLCOLOR, hdc, MAKELONG(dlg, CTLCOLOR_DLG))));
  RECT r;
  GetClientRect(dlg, &r);
  FillRect(hdc, &r, resolve_brush(brush));
  return 1;
}

void close(HWND dlg) {
  HWND cancel = GetDlgItem(dlg, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return;
  }
  // Posted, so the command runs after WM_CLOSE has returned and not inside it.
  PostMessage(dlg, WM_COMMAND, IDCANCEL, MAKELONG(cancel, BN_CLICKED));
}

void next_control(HWND dlg, WPARAM wParam, LPARAM lParam) {
  // With a nonzero low word in lParam, wParam is the control itself; otherwise it is a direction,
  // nonzero for the previous tab stop.
  HWND to = LOWORD(static_cast<DWORD>(lParam)) ? HWND(wParam) : GetNextDlgTabItem(dlg, GetFocus(), wParam != 0);
  if (to) focus_dialog_control(dlg, to);
}

LRESULT dialog_default(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return 0;
    case WM_ERASEBKGND: return erase(dlg, HDC(wParam));
    case WM_CLOSE: close(dlg); return 0;
    case WM_NEXTDLGCTL: next_control(dlg, wParam, lParam); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        save_focus(dlg);
      else
        restore_focus(dlg);
      return 0;
    case WM_SETFOCUS: restore_focus(dlg); return 0;
    case WM_SHOWWINDOW:
      if (!wParam) save_focus(dlg);
      break;
    case DM_GETDEFID: {
      WORD id = dialog_words(dlg).default_id;
      return id ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
      DialogWords words = dialog_words(dlg);
      words.default_id = wParam;
      set_dialog_words(dlg, words);
      follow_default_button(dlg, GetFocus());
      return TRUE;
    }
    case WM_GETFONT: return dialog_words(dlg).font;
    case WM_NCDESTROY: {
      DialogWords words = dialog_words(dlg);
      if (words.flags & kOwnFont) DeleteObject(words.font);
      break;
    }
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_COMPAREITEM:
    case WM_QUERYDRAGICON: return 0;
  }
  return DefWindowProc(dlg, message, wParam, lParam);
}

}  // namespace

bool is_dialog(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && w->extra.size() >= static_cast<std::size_t>(DLGWINDOWEXTRA) && (dialog_words(hwnd).flags & kDialogMade);
}

// Gives a copy, all defaults when the window is gone or lacks the extra bytes; a change must be
// written back with set_dialog_words before another message can alter the words.
DialogWords dialog_words(HWND dlg) {
  DialogWords words;
  Window* w = find_window(dlg);
  if (w && w->extra.size() >= static_cast<std::size_t>(DLGWINDOWEXTRA))
    std::memcpy(&words, w->extra.data() + kWordsAt, sizeof words);
  return words;
}

void set_dialog_words(HWND dlg, const DialogWords& words) {
  Window* w = find_window(dlg);
  if (w && w->extra.size() >= static_cast<std::size_t>(DLGWINDOWEXTRA))
    std::memcpy(w->extra.data() + kWordsAt, &words, sizeof words);
}

std::optional<LRESULT> dialog_proc_answer(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc(GetWindowLong(dlg, DWL_DLGPROC));
  if (!proc) return std::nullopt;
  // Cleared first, so a procedure that returns TRUE without setting a result gives 0. A message
  // sent to the dialog from inside the procedure clears it again, so the result has to be set
  // last.
  SetWindowLong(dlg, DWL_MSGRESULT, 0);
  BOOL r = proc(dlg, message, wParam, lParam);
  if (!r && IsWindow(dlg)) return std::nullopt;
  // The procedure may have destroyed the dialog, and its window words with it; then its own return
  // value is the result.
  if (returns_itself(message) || !IsWindow(dlg)) return r;
  return GetWindowLong(dlg, DWL_MSGRESULT);
}

LRESULT DefDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto answer = dialog_proc_answer(dlg, message, wParam, lParam)) return *answer;
  if (!IsWindow(dlg)) return 0;
  return dialog_default(dlg, message, wParam, lParam);
}

void focus_dialog_control(HWND dlg, HWND control) {
  if (!inside(dlg, control)) return;
  if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
  SetFocus(control);
}

bool is_push_button(HWND hwnd) {
  // The type test admits BS_PUSHBUTTON and BS_DEFPUSHBUTTON, 0 and 1; an owner-drawn button has a
  // higher type.
  return (SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
         (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & kButtonTypeMask) <= BS_DEFPUSHBUTTON;
}

void follow_default_button(HWND dlg, HWND focus) {
  if (!is_dialog(dlg)) return;
  // With the focus on Cancel, Cancel gets the default look and OK loses it; once the focus is on a
  // check box, the dialog's default id decides again.
  HWND wanted = inside(dlg, focus) && is_push_button(focus) ? focus : GetDlgItem(dlg, dialog_words(dlg).default_id);
  for (HWND c : snapshot_children(dlg)) {
    if (!is_push_button(c)) continue;
    DWORD type = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE)) & kButtonTypeMask;
    DWORD want = c == wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (type != want) SendMessage(c, BM_SETSTYLE, want, TRUE);
  }
}

}  // namespace mrv::win
