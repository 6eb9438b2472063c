/*
 * Builds a combo box from a list window and, unless it is a drop-down list, an edit field. The
 * list holds the items and the selection; the box asks it whenever it needs them and keeps no
 * copy. CB_ messages go down to the list or the field, while the children's WM_COMMAND
 * notifications come up through from_children and go on to the parent as CBN_ codes. The shared
 * ComboData exists from WM_CREATE to WM_NCDESTROY. Opening and closing both pass through drop,
 * which notifies the parent on the way, so the window may be gone when a notification returns.
 */
#include "platform/win/controls/combo_box.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/core/focus.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/gdi/text.h"
#include "platform/win/core/input.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/procs.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

constexpr int kEditId = 1001;
// Given to the list of a simple box, where it is a child; the drop-down's popup list gets no
// number.
constexpr int kListId = 1000;

struct ComboData {
  HWND edit;  // none for a drop-down list
  HWND list;
  WNDPROC edit_proc;  // the field's own procedure, under ours
  int reach = 0;      // the height the drop-down reaches down to, from the top of the box
  int before = -1;    // the selection as the list opened
  bool dropped = false;
  bool quiet = false;  // the combo box itself is setting the field's text
};

// Doesn't check that the window or its data exists. combo_box_proc therefore tests has_data before
// it uses this, and create sets the data before anything else.
ComboData& data_of(HWND hwnd) { return *static_cast<ComboData*>(find_window(hwnd)->control_data.get()); }
bool has_data(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && w->control_data;
}
DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
DWORD kind_of(HWND hwnd) { return style_of(hwnd) & kComboKindMask; }
bool simple(HWND hwnd) { return kind_of(hwnd) == CBS_SIMPLE; }
bool drop_list(HWND hwnd) { return kind_of(hwnd) == CBS_DROPDOWNLIST; }

void notify(HWND hwnd, WORD code) { notify_parent(hwnd, code); }

// Measures in the control's own font, then selects the old one again before the DC is released.
int font_height(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  HFONT old = select_control_font(hdc, hwnd);
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, old);
  ReleaseDC(hwnd, hdc);
  return tm.tmHeight;
}

// Fits the taller of the font and a list item, plus 6 pixels for the borders: a font of 13 and
// items of 16 give 22. The result changes with the font, so WM_SETFONT has to size the box again.
int field_height(HWND hwnd) {
  int items = static_cast<int>(SendMessage(data_of(hwnd).list, LB_GETITEMHEIGHT, 0, 0));
  return std::max(font_height(hwnd), items) + 6;
}
int button_width() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT face_rect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (!simple(hwnd)) r.right -= button_width();
  return r;
}

RECT button_rect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  r.left = r.right - button_width();
  return r;
}

// Negative when nothing is selected.
int selection(HWND hwnd) { return static_cast<int>(SendMessage(data_of(hwnd).list, LB_GETCURSEL, 0, 0)); }

std::string item_text(HWND hwnd, int i) {
  HWND list = data_of(hwnd).list;
  // A negative length means that there is no such item, and gives an empty string. The buffer has
  // one byte more for the terminator that LB_GETTEXT writes; the resize below drops it again.
  LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return {};
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), ParamRef(s.data()));
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// The field shows the selection.
void show_selection(HWND hwnd) {
  ComboData& d = data_of(hwnd);
  if (d.edit) {
    // Setting the text makes the field report EN_UPDATE and EN_CHANGE as if the user had typed.
    // Without this flag, from_children would search the list for the text and could move the
    // selection: choosing "Red" could jump to an earlier "Redwood".
    d.quiet = true;
    SetWindowText(d.edit, selection(hwnd) >= 0 ? item_text(hwnd, selection(hwnd)).c_str() : "");
    SendMessage(d.edit, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    d.quiet = false;
  } else {
    // A drop-down list has no field; paint_face draws the selected item, so a repaint shows it.
    repaint_now(hwnd);
  }
}

void layout(HWND hwnd) {
  ComboData& d = data_of(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  int field = field_height(hwnd);
  // Leaves 2 pixels between the field and the button, which paint fills as the gap.
  if (d.edit) MoveWindow(d.edit, 0, 0, simple(hwnd) ? r.right : r.right - button_width() - 2, field, TRUE);
  // A simple box's list takes the height that the field leaves, or none if the box is too low.
  if (simple(hwnd)) MoveWindow(d.list, 0, field, r.right, std::max(rect_height(r) - field, 0), TRUE);
}

// Whole items within the reach (the list's border is one pixel each side); shown, no more than there are.
int drop_height(HWND hwnd, bool shown) {
  ComboData& d = data_of(hwnd);
  // At least 1, since it is divided by below.
  int item = std::max(static_cast<int>(SendMessage(d.list, LB_GETITEMHEIGHT, 0, 0)), 1);
  int count = static_cast<int>(SendMessage(d.list, LB_GETCOUNT, 0, 0));
  // With a reach of 100, a field of 22 and items of 16, (100 - 22 - 2) / 16 gives 4 rows, so the
  // list is 66 high; shown with two items it is 34. At least one row remains even for an empty
  // list or a small reach, which also keeps the bounds of clamp in order.
  int rows = std::max((d.reach - field_height(hwnd) - 2) / item, 1);
  if (shown) rows = std::clamp(count, 1, rows);
  return rows * item + 2;
}

// The hidden list keeps the size it drops with, so that it scrolls alike down or not.
void size_drop(HWND hwnd) {
  ComboData& d = data_of(hwnd);
  RECT box;
  GetWindowRect(hwnd, &box);
  // An open list is left alone, because it may be shown shorter than this size.
  if (!simple(hwnd) && !d.dropped)
    SetWindowPos(d.list, HWND{}, 0, 0, rect_width(box), drop_height(hwnd, false),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Opens or closes the list. chosen matters just for closing: true keeps the current selection,
// false goes back to the one from before the opening. by_press is passed on to track_dropped_list.
void drop(HWND hwnd, bool down, bool chosen, bool by_press = false) {
  ComboData& d = data_of(hwnd);
  // Asking for the present state does nothing, so callers such as the loss of focus needn't check
  // first.
  if (simple(hwnd) || down == d.dropped) return;
  if (down) {
    notify(hwnd, CBN_DROPDOWN);
    // The parent may destroy the box in its handler; d would then refer to freed data.
    if (!IsWindow(hwnd)) return;
    // Read after CBN_DROPDOWN, because a program may fill the list or change its selection in that
    // notification. The height below depends on the item count for the same reason.
    d.before = selection(hwnd);
    RECT box;
    GetWindowRect(hwnd, &box);
    int height = drop_height(hwnd, true);
    int y = box.bottom;
    // Opens above the box when there is no room below. On a screen 480 high, a box from 440 to 462
    // with a list of 66 would end at 528, so the list starts at 374.
    if (y + height > GetSystemMetrics(SM_CYSCREEN)) y = std::max(box.top - height, 0);
    d.dropped = true;
    // The list comes up without being activated, so the window that holds the combo box stays the
    // active one.
    SetWindowPos(d.list, HWND_TOP, box.left, y, rect_width(box), height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    track_dropped_list(d.list, true, by_press);
    repaint_now(hwnd);
    return;
  }
  // Cleared before the notifications, so that a further request to close made during them returns
  // at once.
  d.dropped = false;
  track_dropped_list(d.list, false, false);
  // Moving through the open list already reported its changes, so going back is reported as
  // another one. A before of -1 leaves nothing selected.
  if (!chosen && selection(hwnd) != d.before) {
    SendMessage(d.list, LB_SETCURSEL, static_cast<WPARAM>(d.before), 0);
    show_selection(hwnd);
    notify(hwnd, CBN_SELCHANGE);
  }
  // The order for the parent is the outcome first, then CBN_CLOSEUP once the list is hidden.
  notify(hwnd, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!IsWindow(hwnd)) return;
  ShowWindow(d.list, SW_HIDE);
  repaint_now(hwnd);
  notify(hwnd, CBN_CLOSEUP);
}

// The window that should hold the keyboard: the field if there is one, otherwise the box itself.
HWND focus_target(HWND hwnd) {
  ComboData& d = data_of(hwnd);
  return d.edit ? d.edit : hwnd;
}

// A key for the combo box, from itself or its field; false when the field should have it.
bool combo_key(HWND hwnd, UINT message, UINT vk) {
  ComboData& d = data_of(hwnd);
  bool alt = message == WM_SYSKEYDOWN;
  if (alt) {
    // With Alt, just the up and down arrows count, and both toggle the list. Other combinations go
    // on, so that menus and mnemonics keep working.
    if (vk != VK_DOWN && vk != VK_UP) return false;
    drop(hwnd, !d.dropped, true);
    return true;
  }
  switch (vk) {
    case VK_F4: drop(hwnd, !d.dropped, true); return true;
    case VK_RETURN:
    case VK_ESCAPE:
      // With the list closed, Enter and Escape aren't the box's business. With it open, Enter
      // keeps the selection and Escape restores the earlier one.
      if (!d.dropped) return false;
      drop(hwnd, false, vk == VK_RETURN);
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    // These keys go to the list even while it is closed, so the selection can be moved without
    // opening it.
    case VK_NEXT: SendMessage(d.list, WM_KEYDOWN, vk, 0); return true;
    case VK_HOME:
    case VK_END:
      // In a field, Home and End move the caret, so they reach the list just when there is no
      // field.
      if (d.edit) return false;
      SendMessage(d.list, WM_KEYDOWN, vk, 0);
      return true;
  }
  return false;
}

LRESULT dialog_code(HWND hwnd, LRESULT own, LPARAM lParam) {
  const MSG* msg = ParamPtr<MSG>(static_cast<DWORD>(lParam));
  // While the list is open, Enter and Escape are claimed from the dialog, which would otherwise
  // take them for its default and Cancel buttons. msg is null when the question isn't about a
  // particular key.
  if (data_of(hwnd).dropped && msg && msg->message == WM_KEYDOWN &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
    own |= DLGC_WANTALLKEYS;
  return own;
}

// The field under the combo box: the combo's keys go to the combo box.
LRESULT field_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(hwnd);
  // Looked up without a check, so the box's data has to exist for as long as the field receives
  // messages.
  ComboData& d = data_of(combo);
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (combo_key(combo, message, wParam)) return 0;
      break;
    case WM_CHAR:
      // Drops the characters of Enter and Escape (27), which can still follow after combo_key has
      // used the key itself.
      if (wParam == '\r' || wParam == 27) return 0;
      break;
    case WM_GETDLGCODE: return dialog_code(combo, CallWindowProc(d.edit_proc, hwnd, message, wParam, lParam), lParam);
  }
  return CallWindowProc(d.edit_proc, hwnd, message, wParam, lParam);
}

void paint_button(HDC hdc, const RECT& r, bool enabled) {
  fill_solid(hdc, r, GetSysColor(COLOR_BTNFACE));
  frame_solid(hdc, r, kInk);
  draw_bevel(hdc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, 1, GetSysColor(COLOR_BTNHIGHLIGHT),
             GetSysColor(COLOR_BTNSHADOW));
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2 - 1;
  COLORREF ink = enabled ? kInk : GetSysColor(COLOR_GRAYTEXT);
  // The arrow's rows are 7, 5, 3 and 1 pixels wide, from cy - 1 to cy + 2. One row stays free
  // before the bar at cy + 4.
  for (int i = 0; i < 4; ++i) fill_solid(hdc, {cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}, ink);
  fill_solid(hdc, {cx - 3, cy + 4, cx + 4, cy + 5}, ink);
}

void paint_face(HWND hwnd, HDC hdc) {
  RECT r = face_rect(hwnd);
  HBRUSH brush = control_brush(hwnd, hdc, CTLCOLOR_EDIT);
  FillRect(hdc, &r, brush);
  frame_solid(hdc, r, kInk);
  // Leaves the frame and one more pixel free on each side; the highlight, the text and the focus
  // rectangle stay within this.
  RECT inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  int sel = selection(hwnd);
  // While the list is open the face isn't highlighted, even though the box has the focus.
  bool focused = GetFocus() == hwnd && !data_of(hwnd).dropped;
  DWORD style = style_of(hwnd);
  // The parent paints the item itself. With nothing selected, itemID is -1 converted to unsigned
  // and itemData is 0, so the parent has to expect a call without an item.
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    DRAWITEMSTRUCT di;
    di.CtlType = ODT_COMBOBOX;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    di.itemID = static_cast<UINT>(sel);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = static_cast<UINT>(focused ? ODS_SELECTED | ODS_FOCUS : 0);
    di.hwndItem = hwnd;
    di.hDC = hdc;
    di.rcItem = inside;
    di.itemData =
        sel >= 0 ? static_cast<DWORD>(SendMessage(data_of(hwnd).list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
    SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(di.CtlID), ParamRef(&di));
    return;
  }
  HFONT old = select_control_font(hdc, hwnd);
  if (focused) {
    fill_solid(hdc, inside, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  // Comes after the highlight's colour, so that grey wins on a disabled box.
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  // Otherwise the text would be drawn on a block of the background colour, over the highlight.
  SetBkMode(hdc, TRANSPARENT);
  if (sel >= 0) {
    std::string text = item_text(hwnd, sel);
    RECT t = inside;
    // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (focused) DrawFocusRect(hdc, &inside);
  SelectObject(hdc, old);
}

void paint(HWND hwnd, HDC hdc) {
  // In a simple box, the field and the list paint themselves.
  if (simple(hwnd)) return;
  if (drop_list(hwnd))
    paint_face(hwnd, hdc);
  else {
    // The 2 pixels that layout leaves between the field and the button belong to neither child, so
    // the box fills them with the field's background.
    RECT gap = face_rect(hwnd);
    gap.left = gap.right - 2;
    FillRect(hdc, &gap, control_brush(hwnd, hdc, CTLCOLOR_EDIT));
  }
  paint_button(hdc, button_rect(hwnd), IsWindowEnabled(hwnd) != 0);
}

void create(HWND hwnd, LPARAM lParam) {
  // Must come first: the calls below read the data, and the new children may already send messages
  // to the box.
  find_window(hwnd)->control_data = std::make_shared<ComboData>();
  ComboData& d = data_of(hwnd);
  const CREATESTRUCT* cs = ParamPtr<CREATESTRUCT>(static_cast<DWORD>(lParam));
  // The creation height of a drop-down includes its open list. It is kept here before the box is
  // shrunk to the field's height.
  d.reach = cs ? cs->cy : 100;
  DWORD style = style_of(hwnd);
  HINSTANCE instance(GetWindowWord(hwnd, GWW_HINSTANCE));
  // Without LBS_NOTIFY the list would not report selection changes and from_children would have
  // nothing to pass on.
  DWORD list_style = LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
  if (style & CBS_SORT) list_style |= LBS_SORT;
  if (style & CBS_OWNERDRAWFIXED) list_style |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) list_style |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_HASSTRINGS) list_style |= LBS_HASSTRINGS;
  // A simple box holds its list as a child. A drop-down's list is a popup, so it can reach beyond
  // the edges of the box and its parent. Both receive the box's handle as their creation
  // parameter.
  if (simple(hwnd))
    d.list = CreateWindow(kComboListClass, "", WS_CHILD | WS_VISIBLE | list_style, 0, 0, 10, 10, hwnd, HMENU(kListId),
                          instance, static_cast<LPARAM>(static_cast<WORD>(hwnd)));
  else
    d.list = CreateWindow(kComboListClass, "", WS_POPUP | list_style, 0, 0, 10, 10, hwnd, HMENU{}, instance,
                          static_cast<LPARAM>(static_cast<WORD>(hwnd)));
  if (!drop_list(hwnd)) {
    DWORD edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | (style & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0) |
                       (style & CBS_OEMCONVERT ? ES_OEMCONVERT : 0);
    d.edit = CreateWindow("EDIT", "", edit_style, 0, 0, 10, 10, hwnd, HMENU(kEditId), instance, 0);
    // Puts field_proc before the field's own procedure and keeps the old one, to which the other
    // messages are passed.
    d.edit_proc = WNDPROC(SetWindowLong(d.edit, GWL_WNDPROC, static_cast<LONG>(WNDPROC(field_proc))));
  }
  // The resulting WM_SIZE finds the height equal to field_height and so leaves the reach just
  // stored alone.
  if (!simple(hwnd) && cs) SetWindowPos(hwnd, HWND{}, 0, 0, cs->cx, field_height(hwnd), SWP_NOMOVE | SWP_NOZORDER);
  layout(hwnd);
  size_drop(hwnd);
}

void from_children(HWND hwnd, HWND from, WORD code) {
  ComboData& d = data_of(hwnd);
  if (from == d.list) {
    if (code == LBN_SELCHANGE) {
      // The field is updated before the parent hears of the change, so a handler that reads the
      // text gets the new one.
      show_selection(hwnd);
      notify(hwnd, CBN_SELCHANGE);
    } else if (code == LBN_DBLCLK) {
      notify(hwnd, CBN_DBLCLK);
    }
    return;
  }
  if (from != d.edit) return;
  switch (code) {
    case EN_SETFOCUS: notify(hwnd, CBN_SETFOCUS); break;
    case EN_KILLFOCUS:
      // Losing the focus counts as cancelling: an open list closes and its earlier selection
      // returns.
      drop(hwnd, false, false);
      notify(hwnd, CBN_KILLFOCUS);
      break;
    case EN_UPDATE:
      if (!d.quiet) notify(hwnd, CBN_EDITUPDATE);
      break;
    case EN_CHANGE: {
      if (d.quiet) break;
      // The list follows the typing: "Gr" selects the first item that begins so, and an empty
      // field or no match leaves nothing selected. show_selection isn't called, since it would
      // replace what the user has typed.
      std::string typed = window_text(d.edit);
      LRESULT at =
          typed.empty() ? -1 : SendMessage(d.list, LB_FINDSTRING, static_cast<WPARAM>(-1), ParamRef(typed.c_str()));
      SendMessage(d.list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
      notify(hwnd, CBN_EDITCHANGE);
      break;
    }
  }
}

// CB_ messages that the list answers as its LB_ counterparts.
UINT list_message_for(UINT message) {
  // Zero means that combo_message has to handle the message itself. The parameters are passed on
  // unchanged, so a pair belongs here just when both messages take the same ones.
  switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_DIR: return LB_DIR;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_SETITEMHEIGHT: return LB_SETITEMHEIGHT;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
  }
  return 0;
}

LRESULT combo_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboData& d = data_of(hwnd);
  if (UINT lb = list_message_for(message)) {
    LRESULT r = SendMessage(d.list, lb, wParam, lParam);
    // After a directory listing, a box with a field has nothing selected; the field's text isn't
    // touched.
    if (message == CB_DIR && d.edit) SendMessage(d.list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return r;
  }
  switch (message) {
    case CB_SETCURSEL:
    case CB_SELECTSTRING: {
      LRESULT r = SendMessage(d.list, message == CB_SETCURSEL ? LB_SETCURSEL : LB_SELECTSTRING, wParam, lParam);
      // The list changes its selection silently here, so the field or face has to be brought up to
      // date; with CB_SETCURSEL and -1 it becomes empty.
      show_selection(hwnd);
      return r;
    }
    case CB_RESETCONTENT:
      SendMessage(d.list, LB_RESETCONTENT, 0, 0);
      show_selection(hwnd);
      return CB_OKAY;
    // Closing by message keeps the selection, as with Enter.
    case CB_SHOWDROPDOWN: drop(hwnd, wParam != 0, true); return TRUE;
    case CB_GETDROPPEDSTATE: return d.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* r = ParamPtr<RECT>(static_cast<DWORD>(lParam));
      if (!r) return CB_ERR;
      GetWindowRect(hwnd, r);
      // Gives the full extent down to the reach, whether the list is open or not.
      r->bottom = r->top + d.reach;
      return CB_OKAY;
    }
    // The list has no part in the text messages: with a field the answer is TRUE, without one
    // CB_ERR.
    case CB_LIMITTEXT: return d.edit ? SendMessage(d.edit, EM_LIMITTEXT, wParam, 0), TRUE : CB_ERR;
    case CB_GETEDITSEL: return d.edit ? SendMessage(d.edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL: return d.edit ? SendMessage(d.edit, EM_SETSEL, 0, lParam), TRUE : CB_ERR;
  }
  return CB_ERR;
}

}  // namespace

// Closes the list on behalf of code outside this file; if it is already closed, nothing happens
// and no notification is sent.
void combo_list_done(HWND combo, bool chosen) { drop(combo, false, chosen); }

LRESULT combo_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The scroll bar of the style is the list's, not the box's own.
    if (Window* w = find_window(hwnd)) w->style &= ~(WS_VSCROLL | WS_HSCROLL);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (message == WM_CREATE) {
    create(hwnd, lParam);
    return 0;
  }
  // Messages before WM_CREATE or after the data is gone get the default treatment, since the code
  // below needs the data.
  if (!has_data(hwnd)) return DefWindowProc(hwnd, message, wParam, lParam);
  // Relies on the CB_ numbers lying together between these two.
  if (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT) return combo_message(hwnd, message, wParam, lParam);
  ComboData& d = data_of(hwnd);
  switch (message) {
    case WM_DESTROY:
      // A popup list is owned, not a child, so the box destroys it explicitly; a simple box's list
      // goes with its parent.
      if (d.list && !simple(hwnd)) DestroyWindow(d.list);
      break;
    // From here on d refers to freed data and must not be used; the default procedure below
    // doesn't need it.
    case WM_NCDESTROY: find_window(hwnd)->control_data.reset(); break;
    case WM_SIZE: {
      RECT r;
      GetWindowRect(hwnd, &r);
      // A new height from outside is taken as the new reach, and the box goes back to its field's
      // height. Resized to 200 with a field of 22, it stays 22 high and its list may reach down to
      // 200. That correction brings a second WM_SIZE, which does the layout.
      if (!simple(hwnd) && rect_height(r) != field_height(hwnd)) {
        d.reach = rect_height(r);
        SetWindowPos(hwnd, HWND{}, 0, 0, rect_width(r), field_height(hwnd), SWP_NOMOVE | SWP_NOZORDER);
        return 0;
      }
      layout(hwnd);
      size_drop(hwnd);
      return 0;
    }
    case WM_GETDLGCODE: return dialog_code(hwnd, DLGC_WANTARROWS | DLGC_WANTCHARS, lParam);
    case WM_SETFONT:
      // The box, the field and the list must have the new font before field_height is asked,
      // because it measures the font and the list's items.
      set_control_font(hwnd, HFONT(wParam));
      if (d.edit) SendMessage(d.edit, WM_SETFONT, wParam, lParam);
      SendMessage(d.list, WM_SETFONT, wParam, lParam);
      if (!simple(hwnd)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        SetWindowPos(hwnd, HWND{}, 0, 0, rect_width(r), field_height(hwnd), SWP_NOMOVE | SWP_NOZORDER);
      }
      layout(hwnd);
      if (lParam) repaint_now(hwnd);
      return 0;
    case WM_GETFONT: return control_font(hwnd);
    case WM_SETREDRAW: SendMessage(d.list, WM_SETREDRAW, wParam, lParam); break;
    case WM_CTLCOLOR: {
      HWND parent = GetParent(hwnd);
      // The children's questions about colours go on to the parent, which can thus colour them
      // like controls of its own.
      return parent ? SendMessage(parent, WM_CTLCOLOR, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_COMMAND:
      from_children(hwnd, HWND(LOWORD(static_cast<DWORD>(lParam))), HIWORD(static_cast<DWORD>(lParam)));
      return 0;
    case WM_SETTEXT: {
      const char* text = ParamPtr<const char>(static_cast<DWORD>(lParam));
      if (d.edit) return SendMessage(d.edit, WM_SETTEXT, 0, lParam);
      // Without a field, setting the text means selecting the item with exactly that text; if
      // there is none, the selection stays and the answer is CB_ERR.
      LRESULT at = SendMessage(d.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), ParamRef(text ? text : ""));
      if (at < 0) return CB_ERR;
      SendMessage(d.list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
      show_selection(hwnd);
      return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (d.edit) return SendMessage(d.edit, message, wParam, lParam);
      std::string text = selection(hwnd) >= 0 ? item_text(hwnd, selection(hwnd)) : std::string();
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      char* out = ParamPtr<char>(static_cast<DWORD>(lParam));
      // Also keeps wParam - 1 below from wrapping round at zero. With room for 5, "Yellow" is
      // copied as "Yell" with its terminator, and the answer is 4.
      if (!out || wParam == 0) return 0;
      std::size_t n = std::min<std::size_t>(text.size(), wParam - 1u);
      std::copy_n(text.data(), n, out);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      paint(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ENABLE:
      if (d.edit) EnableWindow(d.edit, wParam != 0);
      EnableWindow(d.list, wParam != 0);
      repaint_now(hwnd);
      return 0;
    case WM_SETFOCUS:
      if (d.edit) {
        // The field takes over the focus with its whole text selected. Its EN_SETFOCUS then
        // becomes CBN_SETFOCUS, so the box doesn't notify here.
        SendMessage(d.edit, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
        SetFocus(d.edit);
        return 0;
      }
      repaint_now(hwnd);
      notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // With a field, the box loses the focus just by handing it on; the real loss arrives as
      // EN_KILLFOCUS.
      if (d.edit) return 0;
      drop(hwnd, false, false);
      if (!IsWindow(hwnd)) return 0;
      repaint_now(hwnd);
      notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p = MAKEPOINT(static_cast<DWORD>(lParam));
      RECT button = button_rect(hwnd);
      // With a field, just the button opens the list; a drop-down list reacts to a press anywhere
      // on it.
      if (simple(hwnd) || (!drop_list(hwnd) && !PtInRect(&button, p))) return 0;
      if (GetFocus() != focus_target(hwnd)) SetFocus(focus_target(hwnd));
      // Changing the focus can run the program's handlers, which may destroy the box, hence the
      // check.
      if (IsWindow(hwnd)) drop(hwnd, !d.dropped, true, true);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (combo_key(hwnd, message, wParam)) return 0;
      break;
    case WM_CHAR:
      // Without a field, typed characters go to the list. Enter and Escape are held back, as in
      // field_proc.
      if (!d.edit && wParam != '\r' && wParam != 27) SendMessage(d.list, WM_CHAR, wParam, lParam);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace mrv::win
