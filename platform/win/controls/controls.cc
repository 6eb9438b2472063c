/*
 * Registers the window classes of the controls and dialogs and holds what control procedures
 * share: font, background brush, notifications, mnemonics and repainting. The font handle lies in
 * the first two of a window's extra bytes, so a class using the font functions must reserve at
 * least two through its state size.
 */
#include "platform/win/controls/controls.h"

#include <cctype>

#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/core/cursors.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/dialogs/dialog_proc.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/menus/menu_paint.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

void add_class(const char* name, WNDPROC proc, int extra, UINT style, LPCSTR cursor) {
  WNDCLASS wc;
  // CS_GLOBALCLASS lets modules other than the registering one make windows of the class.
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hCursor = LoadCursor(HINSTANCE{}, cursor);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

// A parent that is still to paint would cover what the control paints now (dialogs do not clip their
// children); the control then paints after it, in the usual order.
bool parent_waits_to_paint(HWND hwnd) {
  // Climbs through the ancestors up to the first window that is not a child, since a painting
  // further up can cover the control too.
  for (Window* w = find_window(hwnd); w && (w->style & WS_CHILD); w = find_window(w->parent)) {
    Window* p = find_window(w->parent);
    if (p && !(p->style & WS_CLIPCHILDREN) && (!p->update.empty() || p->erase_pending)) return true;
  }
  return false;
}

}  // namespace

void register_system_classes() {
  add_class("BUTTON", button_proc, kButtonStateSize, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  add_class("STATIC", static_proc, kStaticStateSize, CS_PARENTDC, IDC_ARROW);
  add_class("EDIT", edit_proc, kEditStateSize, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
  add_class("LISTBOX", list_box_proc, kListBoxStateSize, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  // The dropped list lies over other windows, so it takes CS_SAVEBITS, which asks to keep the
  // pixels beneath, and does without CS_PARENTDC.
  add_class(kComboListClass, list_box_proc, kListBoxStateSize, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
  add_class("COMBOBOX", combo_box_proc, kComboBoxStateSize, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  add_class("SCROLLBAR", scroll_bar_proc, kScrollBarStateSize, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  add_class(kDialogClassName, DefDlgProc, DLGWINDOWEXTRA, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
  register_menu_classes();
}

HFONT control_font(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || w->extra.size() < 2) return {};
  // Low byte first, as set_control_font stores it: 0x1234 is kept as 0x34, 0x12.
  return HFONT(static_cast<WORD>(w->extra[0] | (w->extra[1] << 8)));
}

void set_control_font(HWND hwnd, HFONT font) {
  Window* w = find_window(hwnd);
  if (!w || w->extra.size() < 2) return;
  w->extra[0] = LOBYTE(font);
  w->extra[1] = HIBYTE(font);
}

HFONT select_control_font(HDC hdc, HWND hwnd) {
  HFONT font = control_font(hwnd);
  return SelectObject(hdc, font ? font : HFONT(GetStockObject(SYSTEM_FONT)));
}

HBRUSH control_brush(HWND hwnd, HDC hdc, WORD kind) {
  HWND parent = GetParent(hwnd);
  LPARAM l = MAKELONG(hwnd, kind);
  // The parent is asked first and may set the DC's colours as it answers; a zero answer, or no
  // parent, leaves the choice to DefWindowProc.
  LRESULT r = parent ? SendMessage(parent, WM_CTLCOLOR, hdc, l) : 0;
  if (!r) r = DefWindowProc(hwnd, WM_CTLCOLOR, hdc, l);
  return resolve_brush(HBRUSH(LOWORD(static_cast<DWORD>(r))));
}

void notify_parent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  // Sent, not posted: the parent's handler has run when this returns, and it may have destroyed
  // the control.
  if (parent) SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELONG(hwnd, code));
}

std::string window_text(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w ? w->text : std::string();
}

char mnemonic_of(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A doubled ampersand is a literal one and is skipped as a pair: "Save && E&xit" gives X.
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

void repaint_now(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  // If an ancestor still has to paint, the area just stays invalid and is painted in a later turn.
  if (!parent_waits_to_paint(hwnd)) UpdateWindow(hwnd);
}

}  // namespace mrv::win
