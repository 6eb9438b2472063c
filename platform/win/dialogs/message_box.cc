/*
 * Turns a message box type into a dialog template in memory, runs it modally and returns the id of
 * the button pressed. MessageBox measures the text, lays out text, buttons and icon in dialog
 * units, encodes the template and passes the type to box_proc as the dialog's parameter. box_proc
 * keeps that type in the dialog's DWL_USER slot and rebuilds the button list from it. Both sides
 * use buttons_of, so the ids that can close the box are the ids laid out.
 */
#include "platform/win/dialogs/message_box.h"

#include <algorithm>
#include <vector>

#include "platform/win/controls/control_styles.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/dialogs/dialog.h"
#include "platform/win/dialogs/dialog_proc.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/global_memory.h"
#include "platform/win/core/messages.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/core/system.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

struct Button {
  int id;
  const char* text;
};

// MB_OK has no case of its own: it and the unlisted type values fall through to the single OK
// button, so the list is never empty and buttons.size() - 1 in MessageBox cannot wrap.
std::vector<Button> buttons_of(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
  }
  return {{IDOK, "OK"}};
}

// The layout sizes are dialog units, but kWidest is pixels, because it bounds the text before
// text_size converts it.
constexpr int kMargin = 8, kButtonWidth = 40, kButtonHeight = 14, kGap = 6, kWidest = 400;

BOOL box_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLong(dlg, DWL_USER, lParam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  UINT type = static_cast<UINT>(GetWindowLong(dlg, DWL_USER));
  int id = wParam;
  // IDCANCEL can arrive without a Cancel button, for instance from Esc. An MB_OK box then answers
  // IDOK, while a Yes/No box swallows it and stays open.
  if (id == IDCANCEL && !GetDlgItem(dlg, IDCANCEL)) {
    if ((type & MB_TYPEMASK) != MB_OK) return TRUE;
    id = IDOK;
  }
  for (const Button& b : buttons_of(type))
    if (b.id == id) EndDialog(dlg, id);
  return TRUE;
}

// The text's size in dialog units of the system font, broken to at most kWidest pixels.
SIZE text_size(const char* text, SIZE base) {
  HDC hdc = GetDC(HWND{});
  HFONT old = SelectObject(hdc, HFONT(GetStockObject(SYSTEM_FONT)));
  RECT r{0, 0, kWidest, 0};
  DrawText(hdc, text, -1, &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(hdc, old);
  ReleaseDC(HWND{}, hdc);
  // Both divisions round up so that the last column or line is not cut off: with a base width of
  // 8, 101 pixels give (404 + 7) / 8 = 51 units, not 50.
  return {(r.right * 4 + base.cx - 1) / base.cx, (r.bottom * 8 + base.cy - 1) / base.cy};
}

// The stock icon of the box's type, 0 for none.
WORD icon_of(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return 32513;
    case MB_ICONQUESTION: return 32514;
    case MB_ICONEXCLAMATION: return 32515;
    case MB_ICONASTERISK: return 32516;
  }
  return 0;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  SIZE base = dialog_base_units(HFONT{});
  SIZE t = text_size(text ? text : "", base);
  WORD icon = icon_of(type);
  // The icon stands left of the text, which starts after it.
  SIZE icon_size{icon ? (GetSystemMetrics(SM_CXICON) * 4 + base.cx - 1) / base.cx : 0,
                 icon ? (GetSystemMetrics(SM_CYICON) * 8 + base.cy - 1) / base.cy : 0};
  int text_left = kMargin + (icon ? icon_size.cx + kMargin : 0);
  t.cy = std::max(t.cy, icon_size.cy);
  std::vector<Button> buttons = buttons_of(type);
  // Three buttons take 3 * 40 + 2 * 6 = 132 units.
  int row = static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * kGap;
  DialogTemplate d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
  // The wider of text and button row decides the width: text of 100 units without an icon over
  // three buttons gives max(100, 132) + 16 = 148.
  d.cx = std::max(t.cx + text_left - kMargin, row) + 2 * kMargin;
  d.cy = t.cy + kButtonHeight + 3 * kMargin;
  d.x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) * 4 / base.cx - d.cx) / 2);
  d.y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) * 8 / base.cy - d.cy) / 2);
  d.caption = caption ? caption : "Error";
  d.items.push_back({text_left,
                     kMargin,
                     d.cx - text_left - kMargin,
                     t.cy,
                     0xFFFF,
                     WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                     "STATIC",
                     {0, text ? text : ""},
                     {}});
  // The default button's index is clamped to the last button: MB_DEFBUTTON3 gives 2, which becomes
  // 1 in a box with two buttons.
  std::size_t def = std::min<std::size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
  int x = (d.cx - row) / 2;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    DWORD style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    d.items.push_back({x,
                       t.cy + 2 * kMargin,
                       kButtonWidth,
                       kButtonHeight,
                       static_cast<WORD>(buttons[i].id),
                       style,
                       "BUTTON",
                       {0, buttons[i].text},
                       {}});
    x += kButtonWidth + kGap;
  }
  // With box_proc returning TRUE from WM_INITDIALOG, focus goes to the first tab stop, so the
  // default button must come first in the item order. For def = 1, text, A, B, C becomes text, B,
  // C, A; the positions on screen are already fixed. The icon is added afterwards, so the rotation
  // moves buttons alone.
  if (def > 0) std::rotate(d.items.begin() + 1, d.items.begin() + 1 + static_cast<long>(def), d.items.end());
  if (icon)
    d.items.push_back({kMargin, kMargin, icon_size.cx, icon_size.cy, 0xFFFF, WS_VISIBLE | SS_ICON, "STATIC", {icon, ""}, {}});
  std::vector<BYTE> bytes = encode_dialog(d);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  if (BYTE* p = static_cast<BYTE*>(GlobalLock(block))) {
    std::copy(bytes.begin(), bytes.end(), p);
    GlobalUnlock(block);
  }
  // The sound comes before the dialog call, which does not return until the box is closed.
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  int result = DialogBoxIndirectParam(HINSTANCE{}, block, owner, box_proc, static_cast<LPARAM>(type));
  GlobalFree(block);
  return result < 0 ? 0 : result;
}

}  // namespace mrv::win
