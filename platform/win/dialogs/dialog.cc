/*
 * Builds dialogs from resource templates and runs the modal ones. The DialogBox and CreateDialog
 * functions fetch and decode a template and meet in create_dialog(), which makes the window and
 * its controls and sends WM_INITDIALOG. For a modal dialog, run_modal() then disables the owner
 * and loops until EndDialog() has set a flag or the window is gone. State passes between these
 * steps in the dialog words kept with the window, which are read, changed and written back whole.
 * Since a message handler may destroy the dialog, IsWindow is asked again after messages are sent.
 */
#include "platform/win/dialogs/dialog.h"

#include "platform/win/core/debug_journal.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/controls/control_styles.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/dialogs/dialog_keys.h"
#include "platform/win/core/focus.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/rect.h"
#include "platform/win/res/byte_writer.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/modules/resources.h"
#include "platform/win/core/system.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

HFONT make_font(const DialogTemplate& d) {
  LOGFONT lf;
  // Points to pixels at 96 dots per inch: 8 points give 8 * 96 / 72, rounded to 11. The minus sign
  // asks for that character height without the internal leading.
  lf.lfHeight = -MulDiv(d.point_size, 96, 72);
  lf.lfWeight = FW_BOLD;
  std::strncpy(lf.lfFaceName, d.face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// A dialog unit is a quarter of the base width across and an eighth of the base height down. With
// a base of 8 by 16, x = 10 and y = 10 both become 20 pixels.
RECT to_pixels(SIZE base, int x, int y, int cx, int cy) {
  int left = MulDiv(x, base.cx, 4), top = MulDiv(y, base.cy, 8);
  return {left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
}

// The window rectangle of the dialog, in the coordinates CreateWindow takes for it.
RECT place(const DialogTemplate& d, SIZE base, DWORD style, DWORD ex_style, HWND owner) {
  RECT r = to_pixels(base, d.x, d.y, d.cx, d.cy);
  // The template gives the client area, so the frame and caption are added around it.
  AdjustWindowRectEx(&r, style, FALSE, ex_style);
  if (style & WS_CHILD) return r;
  if (owner && !(d.style & DS_ABSALIGN)) {
    POINT o = client_origin(owner);
    OffsetRect(&r, o.x, o.y);
  }
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The right and bottom edges are pulled onto the screen first, the left and top last, so a
  // dialog larger than the screen keeps its top left corner in view. On a screen 640 wide, 600 to
  // 700 becomes 540 to 640.
  OffsetRect(&r, std::min(0, sw - r.right), std::min(0, sh - r.bottom));
  OffsetRect(&r, std::max(0, -r.left), std::max(0, -r.top));
  return r;
}

// A text given by number is passed on as "#" and the number, such as "#101", the string form of a
// resource number.
std::string control_text(const NameOrId& text) {
  return text.name.empty() && text.id ? "#" + std::to_string(text.id) : text.name;
}

// Makes the controls in template order. False means that the dialog is gone or a control failed;
// create_dialog() then destroys what is left.
bool make_controls(HWND dlg, HINSTANCE instance, const DialogTemplate& d, SIZE base, HFONT font) {
  for (const DialogItemTemplate& item : d.items) {
    RECT r = to_pixels(base, item.x, item.y, item.cx, item.cy);
    std::string text = control_text(item.text);
    ParamRef<const BYTE> extra(item.extra.empty() ? nullptr : item.extra.data());
    HWND c = CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), text.c_str(), item.style | WS_CHILD, r.left,
                            r.top, rect_width(r), rect_height(r), dlg, HMENU(item.id), instance, extra);
    // Creating a control runs window procedures, which may have destroyed the dialog.
    if (!IsWindow(dlg)) return false;
    if (!c) {
      journal_failure("dialog: its control " + std::to_string(item.id) + " of class " +
                      journal_name(item.class_name.c_str()) + " was not made");
      return false;
    }
    if (font) SendMessage(c, WM_SETFONT, font, FALSE);
    // Read anew for each control, because the messages sent in between may have changed the words.
    DialogWords words = dialog_words(dlg);
    // The first control that reports itself as a default push button wins; later ones do not
    // replace it.
    if (!words.default_id && (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      words.default_id = item.id;
      set_dialog_words(dlg, words);
    }
  }
  return true;
}

// Turns a damaged template into ok = false, so that the callers can return -1 or a null handle.
// The template returned with it is empty.
DialogTemplate decoded(const BYTE* data, std::size_t size, bool* ok) {
  try {
    *ok = true;
    return decode_dialog(data, size);
  } catch (const BadResource&) {
    *ok = false;
    return {};
  }
}

// A template may name a window class of the program's own, and one with fewer than DLGWINDOWEXTRA
// extra bytes has no room for the words.
bool has_dialog_words(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && w->extra.size() >= static_cast<std::size_t>(DLGWINDOWEXTRA);
}

bool ended(HWND dlg) { return !IsWindow(dlg) || (dialog_words(dlg).flags & kDialogEnded); }

// Puts the owner back and takes the dialog away, also when a dialog procedure throws.
class ModalRun {
 public:
  ModalRun(HWND dlg, HWND owner) : dlg_(dlg), owner_(owner) {
    // An owner that was disabled before is left alone and not marked, so that it stays disabled
    // after the dialog.
    if (owner_ && IsWindowEnabled(owner_)) {
      DialogWords words = dialog_words(dlg_);
      words.flags |= kOwnerDisabled;
      set_dialog_words(dlg_, words);
      EnableWindow(owner_, FALSE);
    }
  }
  ~ModalRun() {
    try {
      // The owner is enabled before the dialog goes away, because a disabled window cannot take
      // the activation back.
      enable_owner(dlg_);
      if (IsWindow(dlg_)) DestroyWindow(dlg_);
    } catch (...) {
      // Already on the way out with another exception, or with the dialog's result: nothing more to undo.
    }
  }
  ModalRun(const ModalRun&) = delete;
  ModalRun& operator=(const ModalRun&) = delete;

  static void enable_owner(HWND dlg) {
    DialogWords words = dialog_words(dlg);
    if (!(words.flags & kOwnerDisabled)) return;
    // Clearing the mark makes a second call do nothing: EndDialog() may already have enabled the
    // owner when the destructor runs.
    words.flags &= static_cast<WORD>(~kOwnerDisabled);
    set_dialog_words(dlg, words);
    Window* w = find_window(dlg);
    if (w && IsWindow(w->owner)) EnableWindow(w->owner, TRUE);
  }

 private:
  HWND dlg_;
  HWND owner_;
};

int run_modal(HWND dlg) {
  HWND owner = GetWindow(dlg, GW_OWNER);
  ModalRun run(dlg, owner);
  // Modal dialogs are shown from this loop, as create_dialog() shows only modeless ones.
  bool shown = false;
  bool idle_message = !(GetWindowLong(dlg, GWL_STYLE) & DS_NOIDLEMSG);
  bool finished =
      RunModalLoop([&] { return ended(dlg); }, [&](MSG& msg) { return IsDialogMessage(dlg, &msg) != FALSE; },
                   [&] {
                     if (!shown) {
                       shown = true;
                       ShowWindow(dlg, SW_SHOWNORMAL);
                       UpdateWindow(dlg);
                     } else if (idle_message && owner) {
                       SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, MAKELONG(dlg, 0));
                     }
                   });
  if (!finished || !IsWindow(dlg)) return 0;
  // The result is read before run is destroyed, which takes the window and its words with it.
  return static_cast<int>(dialog_words(dlg).result);
}

// Gives -1 when the dialog could not be made, against the 0 of run_modal() for one that was cut
// short.
int dialog_box(HINSTANCE instance, const BYTE* data, std::size_t size, HWND owner, DLGPROC proc, LPARAM param) {
  bool ok;
  DialogTemplate d = decoded(data, size, &ok);
  if (!ok) return -1;
  HWND dlg = create_dialog(instance, d, owner, proc, param, true);
  if (!dlg) return -1;
  return run_modal(dlg);
}

}  // namespace

// The width is the average over the 52 letters, rounded: a string of 390 pixels gives 390 / 26 =
// 15, and (15 + 1) / 2 = 8.
SIZE dialog_base_units(HFONT font) {
  HDC hdc = GetDC(HWND{});
  HFONT old = SelectObject(hdc, font ? font : HFONT(GetStockObject(SYSTEM_FONT)));
  int width = LOWORD(GetTextExtent(hdc, kAlphabet, 52));
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  // The old font goes back in before the DC is released, so that the caller's font does not stay
  // selected.
  SelectObject(hdc, old);
  ReleaseDC(HWND{}, hdc);
  return {(width / 26 + 1) / 2, tm.tmHeight};
}

LONG GetDialogBaseUnits() {
  SIZE base = dialog_base_units(HFONT{});
  return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}

void MapDialogRect(HWND dlg, RECT* rect) {
  DialogWords words = dialog_words(dlg);
  // A base_x of 0 means that no base units were stored for the window; those of the system font
  // stand in.
  SIZE base = words.base_x ? SIZE{words.base_x, words.base_y} : dialog_base_units(HFONT{});
  *rect = {MulDiv(rect->left, base.cx, 4), MulDiv(rect->top, base.cy, 8), MulDiv(rect->right, base.cx, 4),
           MulDiv(rect->bottom, base.cy, 8)};
}

HWND create_dialog(HINSTANCE instance, const DialogTemplate& d, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
  HFONT font = (d.style & DS_SETFONT) ? make_font(d) : HFONT{};
  SIZE base = dialog_base_units(font);
  DWORD ex_style = (d.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // Kept hidden while the controls are made, so it does not appear half built; the template's own
  // WS_VISIBLE is looked at again at the end.
  DWORD style = d.style & ~WS_VISIBLE;
  // A dialog that is not a child is owned by a top-level window, so a control given as owner is
  // replaced by the window it sits in.
  HWND parent = (style & WS_CHILD) ? owner : (owner ? top_level_of(owner) : HWND{});
  RECT r = place(d, base, style, ex_style, parent);
  const char* class_name = d.class_name.empty() ? kDialogClassName : d.class_name.c_str();
  HWND dlg = CreateWindowEx(ex_style, class_name, d.caption.c_str(), style, r.left, r.top, rect_width(r),
                            rect_height(r), parent, HMENU{}, instance, 0);
  if (!dlg || !has_dialog_words(dlg)) {
    if (dlg) DestroyWindow(dlg);
    // Until kOwnFont is stored in the words below, the dialog knows nothing of the font, and it
    // must be deleted here.
    if (font) DeleteObject(font);
    return {};
  }
  DialogWords words;
  words.flags = static_cast<WORD>(kDialogMade | (modal ? kDialogModal : 0) | (font ? kOwnFont : 0));
  words.font = font;
  words.base_x = static_cast<WORD>(base.cx);
  words.base_y = static_cast<WORD>(base.cy);
  set_dialog_words(dlg, words);
  // Set after CreateWindowEx, so the dialog procedure does not see the messages of the creation
  // itself.
  SetWindowLong(dlg, DWL_DLGPROC, static_cast<LONG>(proc));
  try {
    if (font) SendMessage(dlg, WM_SETFONT, font, FALSE);
    if (!IsWindow(dlg) || !make_controls(dlg, instance, d, base, font)) {
      if (IsWindow(dlg)) DestroyWindow(dlg);
      return {};
    }
    HWND first = GetNextDlgTabItem(dlg, HWND{}, FALSE);
    // A nonzero answer asks for the default focus; with 0 the procedure has placed the focus
    // itself. The handler may also have destroyed the dialog or the control.
    if (SendMessage(dlg, WM_INITDIALOG, first, param) && IsWindow(dlg) && first && IsWindow(first))
      focus_dialog_control(dlg, first);
  } catch (...) {
    // An exception from a window procedure must not leave a half-made dialog behind.
    if (IsWindow(dlg)) DestroyWindow(dlg);
    throw;
  }
  if (!IsWindow(dlg)) return {};
  follow_default_button(dlg, GetFocus());
  // A dialog procedure may call EndDialog() during WM_INITDIALOG; such a dialog is not shown.
  if (!modal && (d.style & WS_VISIBLE) && !(dialog_words(dlg).flags & kDialogEnded)) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  const ResourceEntry* e = find_resource_entry(instance, kRtDialog, name);
  if (!e) {
    journal_missing_resource("DialogBox", "dialog", name);
    return -1;
  }
  return dialog_box(instance, e->data, e->size, owner, proc, param);
}

int DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialog, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(instance, dialog, owner, proc, 0);
}

int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialog, HWND owner, DLGPROC proc, LPARAM param) {
  const BYTE* data = static_cast<const BYTE*>(GlobalLock(dialog));
  if (!data) return -1;
  // The copy lets the memory be unlocked before the dialog runs, so the program may free or change
  // it meanwhile.
  std::vector<BYTE> copy(data, data + GlobalSize(dialog));
  GlobalUnlock(dialog);
  return dialog_box(instance, copy.data(), copy.size(), owner, proc, param);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  const ResourceEntry* e = find_resource_entry(instance, kRtDialog, name);
  if (!e) {
    journal_missing_resource("CreateDialog", "dialog", name);
    return {};
  }
  bool ok;
  DialogTemplate d = decoded(e->data, e->size, &ok);
  return ok ? create_dialog(instance, d, owner, proc, param, false) : HWND{};
}

// Stores the result and marks the dialog as ended; it does not destroy it. For a modal one,
// run_modal() sees the mark through ended() and ModalRun destroys the window. A modeless one is
// only marked.
void EndDialog(HWND dlg, int result) {
  if (!is_dialog(dlg)) return;
  DialogWords words = dialog_words(dlg);
  words.result = result;
  words.flags |= kDialogEnded;
  set_dialog_words(dlg, words);
  if (!(words.flags & kDialogModal)) return;
  // Enabled before the dialog is hidden, so that the activation can pass to the owner.
  ModalRun::enable_owner(dlg);
  ShowWindow(dlg, SW_HIDE);
}

}  // namespace mrv::win
