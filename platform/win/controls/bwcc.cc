/*
 * Registers five window classes from one table and supplies their procedures. The three button
 * classes share one procedure, which leaves the behaviour to button_message and hands it
 * paint_bwcc_button; that picks a painter by the type in the ButtonLook, not by the class name.
 * The dialog class treats WM_CTLCOLOR specially and passes the rest on, and the shade class paints
 * its lines and frames from its style bits. Painting keeps no state here: pictures are made or
 * loaded, drawn and deleted within one paint. The classes must be registered before a window of
 * them is created.
 */
#include "platform/win/controls/bwcc.h"

#include <algorithm>

#include "platform/win/controls/button.h"
#include "platform/win/controls/bwcc_resources.h"
#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/core/cursors.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/dialogs/dialog_proc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/rect.h"
#include "platform/win/res/picture_formats.h"
#include "platform/win/modules/resources.h"
#include "platform/win/core/system.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

// Keep this even: paint_radio halves it and draws as many rows above the middle as below. The
// check mark's offsets in paint_check are also laid out for a box of 12.
constexpr int kBox = 12;
constexpr int kTextGap = 4;
constexpr WORD kPictureUp = 1000, kPictureDown = 3000, kPictureFocus = 5000;
constexpr int kPictureGap = 4;

// The program's dialog procedure is asked first, so a brush it returns wins over the grey. Edit
// fields, list boxes and scroll bars keep the default colours; the other kinds get grey with dark
// text. The stock brush needs no deleting.
LRESULT bor_dialog_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CTLCOLOR) return DefDlgProc(dlg, message, wParam, lParam);
  if (auto answer = dialog_proc_answer(dlg, message, wParam, lParam)) return *answer;
  WORD kind = HIWORD(static_cast<DWORD>(lParam));
  if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX || kind == CTLCOLOR_SCROLLBAR)
    return DefWindowProc(dlg, message, wParam, lParam);
  HDC hdc(wParam);
  SetBkColor(hdc, kFace);
  SetTextColor(hdc, kInk);
  return HBRUSH(GetStockObject(LTGRAY_BRUSH));
}

// The library's picture for a button with a standard command number (IDOK, IDCANCEL, ..., IDHELP), or none.
HBITMAP standard_picture(WORD id) {
  // Takes the first bitmap entry whose number is the command's. The bitmap is built anew on each
  // call, so the caller owns it and has to delete it, as paint_push does.
  const ResourceTable& pictures = bwcc_resources();
  for (std::size_t i = 0; i < pictures.count; ++i) {
    const ResourceEntry& e = pictures.entries[i];
    if (e.type != kRtBitmap || e.id != id) continue;
    Picture p = decode_bitmap(e.data, e.size);
    Surface s(p.width, p.height, false);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) s.set_pixel(x, y, p.at(x, y));
    return create_bitmap(std::move(s));
  }
  return {};
}

// Draws the picture centred in r; false when the program has no such bitmap.
bool draw_picture(HWND hwnd, HDC hdc, const RECT& r, WORD number) {
  // The picture comes from the module that created the button, so the program supplies it, not
  // this library.
  HINSTANCE instance(GetWindowWord(hwnd, GWW_HINSTANCE));
  if (!find_resource_entry(instance, kRtBitmap, number)) return false;  // the pressed and focused ones are optional
  HBITMAP picture = LoadBitmap(instance, MAKEINTRESOURCE(number));
  if (!picture) return false;
  BITMAP bm;
  GetObject(picture, sizeof bm, &bm);
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP old = SelectObject(mem, picture);
  // A picture larger than r is cropped to its top left part; a smaller one keeps its size and is
  // centred. With r 40 wide and a picture of 30, it starts 5 pixels in.
  int w = std::min(bm.bmWidth, rect_width(r)), h = std::min(bm.bmHeight, rect_height(r));
  BitBlt(hdc, r.left + (rect_width(r) - w) / 2, r.top + (rect_height(r) - h) / 2, w, h, mem, 0, 0, SRCCOPY);
  // The bitmap must be out of the memory DC before DeleteObject, which can't delete a selected
  // bitmap.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(picture);
  return true;
}

// Works from the outside in, shrinking r as it goes: one frame line, a second for the default
// button, then a bevel of 2. The content is thus inset by 3 pixels, or by 4 on the default button.
void paint_push(HWND hwnd, HDC hdc, const ButtonLook& look) {
  RECT r = look.rect;
  frame_solid(hdc, r, kInk);
  InflateRect(&r, -1, -1);
  if (look.type == BS_DEFPUSHBUTTON) {
    frame_solid(hdc, r, kInk);
    InflateRect(&r, -1, -1);
  }
  fill_solid(hdc, r, kFace);
  if (look.pressed)
    draw_bevel(hdc, r, 2, kShadow, kFace);
  else
    draw_bevel(hdc, r, 2, kLight, kShadow);
  RECT content = r;
  InflateRect(&content, -2, -2);
  // Picture, symbol and caption are all placed within content, so this one shift makes them move
  // with the press.
  if (look.pressed) OffsetRect(&content, 1, 1);
  WORD id = static_cast<WORD>(GetDlgCtrlID(hwnd));
  if (look.style & BBS_BITMAP) {
    // Pressed goes before focused. A pressed button with id 1 asks for picture 3001 and, if that
    // is missing, for 1001; the focused picture isn't tried in between. Such a button shows no
    // caption and no focus rectangle.
    WORD which = look.pressed ? kPictureDown : look.focused ? kPictureFocus : kPictureUp;
    if (!draw_picture(hwnd, hdc, content, static_cast<WORD>(id + which)))
      draw_picture(hwnd, hdc, content, static_cast<WORD>(id + kPictureUp));
    return;
  }
  SetTextColor(hdc, kInk);
  RECT label = content;
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (HBITMAP symbol = standard_picture(id)) {
    // The library's symbol for the command, then the caption (its mnemonic with it), centred as one.
    BITMAP bm;
    GetObject(symbol, sizeof bm, &bm);
    RECT size = content;
    // DT_CALCRECT measures the caption without drawing it, since the symbol's place depends on the
    // width of both.
    DrawText(hdc, look.text.c_str(), -1, &size, DT_SINGLELINE | DT_CALCRECT);
    int total = bm.bmWidth + kPictureGap + rect_width(size);
    // With content 80 wide, a symbol of 20 and a caption of 30, total is 54: the symbol starts 13
    // pixels in and the caption at 37. When the two don't fit, they start at the left edge instead
    // of before it.
    int left = content.left + std::max(0, (rect_width(content) - total) / 2);
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP old = SelectObject(mem, symbol);
    int h = std::min(bm.bmHeight, rect_height(content));
    BitBlt(hdc, left, content.top + (rect_height(content) - h) / 2, bm.bmWidth, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(symbol);
    label.left = left + bm.bmWidth + kPictureGap;
    format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  }
  RECT text = draw_label(hdc, label, look.text, format, look.enabled);
  // The focus rectangle surrounds the caption with a small margin, cut back to content so that it
  // can't run over the bevel.
  if (look.focused) {
    InflateRect(&text, 2, 1);
    text = intersect(text, content);
    DrawFocusRect(hdc, &text);
  }
}

// The square shared by check boxes and radio buttons, centred in height: in a button 20 high it
// spans rows 4 to 16. BS_LEFTTEXT moves it to the right edge, and paint_label keeps the text clear
// of it on the matching side.
RECT box_of(const ButtonLook& look) {
  int top = look.rect.top + (rect_height(look.rect) - kBox) / 2;
  int left = (look.style & BS_LEFTTEXT) ? look.rect.right - kBox : look.rect.left;
  return {left, top, left + kBox, top + kBox};
}

void paint_label(HDC hdc, const ButtonLook& look) {
  RECT area = look.rect;
  if (look.style & BS_LEFTTEXT)
    area.right -= kBox + kTextGap;
  else
    area.left += kBox + kTextGap;
  RECT text = draw_label(hdc, area, look.text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, look.enabled);
  if (look.focused) {
    InflateRect(&text, 2, 1);
    text = intersect(text, look.rect);
    DrawFocusRect(hdc, &text);
  }
}

void paint_check(HWND hwnd, HDC hdc, const ButtonLook& look) {
  FillRect(hdc, &look.rect, control_brush(hwnd, hdc, CTLCOLOR_BTN));
  RECT box = box_of(look);
  fill_solid(hdc, box, look.pressed ? kFace : kLight);
  draw_bevel(hdc, box, 1, kShadow, kLight);
  draw_bevel(hdc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, 1, kInk, kFace);
  // Any state but zero draws the mark; the indeterminate one differs just by its paler ink.
  if (look.check) {
    // A check mark: down from the left to the foot, then up to the right, two pixels thick.
    COLORREF ink = look.check == BST_INDETERMINATE ? kShadow : kInk;
    // The short stroke fills columns 3 to 5 with tops at 5, 6 and 7; the long one goes on in
    // columns 6 to 10 with tops rising from 6 to 2.
    for (int i = 0; i < 3; ++i)
      fill_solid(hdc, {box.left + 3 + i, box.top + 5 + i, box.left + 4 + i, box.top + 7 + i}, ink);
    for (int i = 0; i < 5; ++i)
      fill_solid(hdc, {box.left + 6 + i, box.top + 6 - i, box.left + 7 + i, box.top + 8 - i}, ink);
  }
  paint_label(hdc, look);
}

void paint_radio(HWND hwnd, HDC hdc, const ButtonLook& look) {
  FillRect(hdc, &look.rect, control_brush(hwnd, hdc, CTLCOLOR_BTN));
  RECT box = box_of(look);
  int cx = box.left + kBox / 2, cy = box.top + kBox / 2, half = kBox / 2;
  // Draws the diamond row by row. reach grows from 0 at dy = -6 to 5 at dy = -1, stays 5 at dy = 0
  // and falls back to 0 at dy = 5, so rows are 2 to 12 pixels wide. A dark upper and light lower
  // edge make it look sunken. The mark is a smaller diamond in the six rows where reach is 3 or
  // more, 2 to 6 pixels wide.
  for (int dy = -half; dy < half; ++dy) {
    int reach = half - (dy < 0 ? -dy : dy + 1);
    RECT row{cx - reach - 1, cy + dy, cx + reach + 1, cy + dy + 1};
    fill_solid(hdc, row, dy < 0 ? kShadow : kLight);
    if (reach > 0) fill_solid(hdc, {row.left + 1, row.top, row.right - 1, row.bottom}, look.pressed ? kFace : kLight);
    if (look.check && reach > 2) fill_solid(hdc, {cx - reach + 2, row.top, cx + reach - 2, row.bottom}, kInk);
  }
  paint_label(hdc, look);
}

void paint_bwcc_button(HWND hwnd, HDC hdc, const ButtonLook& look) {
  switch (look.type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return paint_check(hwnd, hdc, look);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return paint_radio(hwnd, hdc, look);
    case BS_GROUPBOX: return paint_standard_button(hwnd, hdc, look);
    default: return paint_push(hwnd, hdc, look);
  }
}

LRESULT bor_button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return button_message(hwnd, message, wParam, lParam, paint_bwcc_button);
}

void paint_shade(HWND hwnd, HDC hdc) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The line kinds paint two touching one-pixel lines: dark before light looks like a groove,
  // light before dark like a ridge. BSS_RGROUP fills its inside; the default frame leaves it as it
  // was.
  switch (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & kShadeKindMask) {
    case BSS_HDIP:
      fill_solid(hdc, {r.left, r.top, r.right, r.top + 1}, kShadow);
      fill_solid(hdc, {r.left, r.top + 1, r.right, r.top + 2}, kLight);
      break;
    case BSS_VDIP:
      fill_solid(hdc, {r.left, r.top, r.left + 1, r.bottom}, kShadow);
      fill_solid(hdc, {r.left + 1, r.top, r.left + 2, r.bottom}, kLight);
      break;
    case BSS_HBUMP:
      fill_solid(hdc, {r.left, r.top, r.right, r.top + 1}, kLight);
      fill_solid(hdc, {r.left, r.top + 1, r.right, r.top + 2}, kShadow);
      break;
    case BSS_VBUMP:
      fill_solid(hdc, {r.left, r.top, r.left + 1, r.bottom}, kLight);
      fill_solid(hdc, {r.left + 1, r.top, r.left + 2, r.bottom}, kShadow);
      break;
    case BSS_RGROUP:
      fill_solid(hdc, r, kFace);
      draw_bevel(hdc, r, 1, kLight, kShadow);
      break;
    default: draw_bevel(hdc, r, 1, kShadow, kLight); break;
  }
}

LRESULT bor_shade_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Lets the mouse through to the window beneath, so a frame laid around controls doesn't take
    // their clicks.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // Claims the background as erased, so what lies under a line or an unfilled frame stays
    // visible.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      paint_shade(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

struct BwccClass {
  const char* name;
  WNDPROC proc;
  // Window bytes that the procedure relies on: DefDlgProc needs DLGWINDOWEXTRA for its own state,
  // and the button classes reserve kButtonStateSize.
  int extra;
  UINT style;
};

// The entry with a null name ends the table; both loops below stop there, so new classes go before
// it.
const BwccClass* classes() {
  static const BwccClass table[] = {
      {"BorDlg", bor_dialog_proc, DLGWINDOWEXTRA, CS_DBLCLKS | CS_SAVEBITS},
      {"BorBtn", bor_button_proc, kButtonStateSize, CS_DBLCLKS | CS_PARENTDC},
      {"BorRadio", bor_button_proc, kButtonStateSize, CS_DBLCLKS | CS_PARENTDC},
      {"BorCheck", bor_button_proc, kButtonStateSize, CS_DBLCLKS | CS_PARENTDC},
      {"BorShade", bor_shade_proc, 2, CS_PARENTDC},
      {nullptr, nullptr, 0, 0},
  };
  return table;
}

}  // namespace

void register_bwcc_classes(HINSTANCE library) {
  for (const BwccClass* c = classes(); c->name; ++c) {
    WNDCLASS wc;
    // CS_GLOBALCLASS lets the program create windows of these classes although the library's
    // instance registers them.
    wc.style = c->style | CS_GLOBALCLASS;
    wc.lpfnWndProc = c->proc;
    wc.cbWndExtra = c->extra;
    wc.hInstance = library;
    wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    wc.lpszClassName = c->name;
    RegisterClass(&wc);
  }
}

// library must be the instance given at registration, because a class is found by its name and its
// module together.
void unregister_bwcc_classes(HINSTANCE library) {
  for (const BwccClass* c = classes(); c->name; ++c) UnregisterClass(c->name, library);
}

}  // namespace mrv::win
