/*
 * Implements the list box window procedure, which serves both a list of its own and the list of a
 * combo box. WM_CREATE hangs a ListData on the window and WM_NCDESTROY drops it; in between the
 * helpers fetch it again by window handle. LB_ messages go to list_message, which changes items,
 * selection or scroll position and repaints, without itself notifying anyone. Mouse and keyboard
 * input ends in user_moves_to, which changes the selection, repaints and then notifies the parent
 * or the combo box. Painting reads the same data, so a change shows only after refresh.
 */
#include "platform/win/controls/list_box.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/dir_list.h"
#include "platform/win/controls/scroll_bar.h"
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
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

// In a list without strings `text` stays empty and `data` is the value the item was added with. In
// a list with strings `data` is 0 until LB_SETITEMDATA sets it.
struct ListItem {
  std::string text;
  DWORD data = 0;
  bool selected = false;
};

// The selection is a flag in each item, so it moves along when items are inserted or deleted. top,
// caret and anchor are indexes, and in an empty list they are 0 and name no item.
struct ListData {
  std::vector<ListItem> items;
  int top = 0;
  int caret = 0;        // the item with the focus rectangle
  int anchor = 0;       // where an extended selection began
  int item_height = 0;  // 0: the font's
  bool redraw = true;
  bool tracking = false;
  bool dropped = false;  // a combo's list while it is down
  bool bar = false;      // made with WS_VSCROLL: the bar comes and goes with the need for it
  HWND combo;
};

// Works only between WM_CREATE and WM_NCDESTROY, as nothing is tested here; list_box_proc asks
// has_data before it calls anything that relies on this.
ListData& data_of(HWND hwnd) { return *static_cast<ListData*>(find_window(hwnd)->control_data.get()); }
bool has_data(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && w->control_data;
}
DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool multiple(HWND hwnd) { return (style_of(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool owner_drawn(HWND hwnd) { return (style_of(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn list without LBS_HASSTRINGS keeps only a number for each item, which changes what
// adding, finding and reading an item mean.
bool has_strings(HWND hwnd) { return !owner_drawn(hwnd) || (style_of(hwnd) & LBS_HASSTRINGS); }
int count_of(HWND hwnd) { return static_cast<int>(data_of(hwnd).items.size()); }
bool valid(HWND hwnd, int i) { return i >= 0 && i < count_of(hwnd); }

// Who hears of the list: the combo box it belongs to, or its parent.
HWND listener(HWND hwnd) {
  ListData& d = data_of(hwnd);
  return d.combo ? d.combo : GetParent(hwnd);
}
// Who draws and measures its items, and as which control.
HWND drawer(HWND hwnd) { return GetParent(data_of(hwnd).combo ? data_of(hwnd).combo : hwnd); }
HWND drawn_as(HWND hwnd) { return data_of(hwnd).combo ? data_of(hwnd).combo : hwnd; }

// A combo box hears of everything, a parent only with LBS_NOTIFY. The message is sent, not posted,
// so the receiver's handler runs before this returns and may change the list meanwhile.
void notify(HWND hwnd, WORD code) {
  if (!data_of(hwnd).combo && !(style_of(hwnd) & LBS_NOTIFY)) return;
  HWND to = listener(hwnd);
  if (to) SendMessage(to, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELONG(hwnd, code));
}

// A height set by the owner or by LB_SETITEMHEIGHT wins. Otherwise the font is measured on each
// call, so a new font counts at once. The result is at least 1 because rows and item_at divide by
// it.
int item_height(HWND hwnd) {
  ListData& d = data_of(hwnd);
  if (d.item_height > 0) return d.item_height;
  HDC hdc = GetDC(hwnd);
  HFONT old = select_control_font(hdc, hwnd);
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, old);
  ReleaseDC(hwnd, hdc);
  return std::max(tm.tmHeight, 1);
}

// Counts whole items only, and at least one even when the window is lower than an item.
int rows(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return std::max(rect_height(r) / item_height(hwnd), 1);
}

int max_top(HWND hwnd) { return std::max(count_of(hwnd) - rows(hwnd), 0); }

// With redraw off neither the items nor the bar are touched; WM_SETREDRAW calls this when it is
// turned on again, to catch up.
void refresh(HWND hwnd) {
  ListData& d = data_of(hwnd);
  if (!d.redraw) return;
  if (d.bar) {
    int most = max_top(hwnd);
    // The range ends at the largest top, so a thumb position is an item index as it stands. When
    // everything fits the range is 0 to 0, which hides the bar. Only the second call redraws it.
    SetScrollRange(hwnd, SB_VERT, 0, most, FALSE);
    SetScrollPos(hwnd, SB_VERT, d.top, TRUE);
  }
  repaint_now(hwnd);
}

// Callers may pass any index, such as top - page near the start; it is cut to what the list can
// show. It does not repaint.
void set_top(HWND hwnd, int top) { data_of(hwnd).top = std::clamp(top, 0, max_top(hwnd)); }

// Scrolls no further than needed: with top 0 and 5 rows, item 7 gives top 3, and an item already
// in sight moves nothing.
void show_item(HWND hwnd, int i) {
  ListData& d = data_of(hwnd);
  if (!valid(hwnd, i)) return;
  if (i < d.top) set_top(hwnd, i);
  if (i >= d.top + rows(hwnd)) set_top(hwnd, i - rows(hwnd) + 1);
}

bool less_ignoring_case(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts matter: toupper is undefined for a negative char, which characters above 127 are
    // where char is signed.
    return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
  });
}

bool begins_with(const std::string& text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The first item after `start` (-1: from the top) that the test takes, wrapping round.
template <class Test>
int find_from(HWND hwnd, int start, Test test) {
  int n = count_of(hwnd);
  if (start < -1 || start >= n) start = -1;
  // Starts one past `start` and comes to `start` itself last: with 4 items and start 2 the order
  // is 3, 0, 1, 2, and with -1 it is 0, 1, 2, 3. An empty list skips the loop, so n is not a
  // divisor of 0.
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    if (test(data_of(hwnd).items[static_cast<std::size_t>(i)])) return i;
  }
  return static_cast<int>(LB_ERR);
}

// An item by the start of its text, or all of it; an owner-drawn list without texts by its data.
int find_string(HWND hwnd, int start, LPARAM lParam, bool exact) {
  // Here `exact` makes no difference, since numbers are compared whole.
  if (!has_strings(hwnd))
    return find_from(hwnd, start, [&](const ListItem& item) { return item.data == static_cast<DWORD>(lParam); });
  const char* text = ParamPtr<const char>(static_cast<DWORD>(lParam));
  if (!text) return static_cast<int>(LB_ERR);
  std::string wanted = text;
  return find_from(hwnd, start, [&](const ListItem& item) {
    // An exact match is a prefix of equal length, so it ignores case as well.
    return begins_with(item.text, wanted) && (!exact || item.text.size() == wanted.size());
  });
}

// Returns the index the item got, or LB_ERR. `at` of -1 appends, and a sorted list with strings
// ignores `at`.
LRESULT insert(HWND hwnd, int at, LPARAM lParam, bool sorted) {
  ListData& d = data_of(hwnd);
  ListItem item;
  if (has_strings(hwnd)) {
    const char* text = ParamPtr<const char>(static_cast<DWORD>(lParam));
    item.text = text ? text : "";
  } else {
    item.data = static_cast<DWORD>(lParam);
  }
  int n = count_of(hwnd);
  if (sorted && has_strings(hwnd)) {
    // Counts on the items being in order already. Equal texts go after those present: "APPLE"
    // added to "apple", "pear" gets index 1.
    auto pos = std::upper_bound(d.items.begin(), d.items.end(), item, [](const ListItem& a, const ListItem& b) {
      return less_ignoring_case(a.text, b.text);
    });
    at = static_cast<int>(pos - d.items.begin());
  } else if (at < 0 || at > n) {
    // An index past the end is refused before anything changes; an index equal to n is let through
    // and appends.
    if (at > n) return LB_ERR;
    at = n;
  }
  d.items.insert(d.items.begin() + at, std::move(item));
  // Keeps the caret on the item it was on. The first item of an empty list is the exception: the
  // caret stays 0 and so stands on it.
  if (d.caret >= at && n > 0) ++d.caret;
  refresh(hwnd);
  return at;
}

// The first selected item. In a multiple-selection list there may be more after it.
int single_selection(HWND hwnd) {
  const ListData& d = data_of(hwnd);
  for (std::size_t i = 0; i < d.items.size(); ++i)
    if (d.items[i].selected) return static_cast<int>(i);
  return static_cast<int>(LB_ERR);
}

// Selects one item alone (-1: none); true when that changed anything.
bool select_only(HWND hwnd, int i) {
  // An index that is not in the list clears the selection and leaves the caret alone. Repainting
  // and notifying are left to the caller, which may want neither.
  ListData& d = data_of(hwnd);
  bool changed = false;
  for (std::size_t k = 0; k < d.items.size(); ++k) {
    bool want = static_cast<int>(k) == i;
    changed |= d.items[k].selected != want;
    d.items[k].selected = want;
  }
  if (valid(hwnd, i)) {
    d.caret = i;
    show_item(hwnd, i);
  }
  return changed;
}

// Both ends are included and may come in either order; what lies outside the list is skipped. The
// caret does not move.
void select_range(HWND hwnd, int from, int to, bool on) {
  ListData& d = data_of(hwnd);
  if (from > to) std::swap(from, to);
  for (int k = std::max(from, 0); k <= to && k < count_of(hwnd); ++k)
    d.items[static_cast<std::size_t>(k)].selected = on;
}

RECT item_rect(HWND hwnd, int i) {
  RECT client;
  GetClientRect(hwnd, &client);
  // Relative to the first item in sight: with top 3 and height 16, item 5 covers 32 to 48. Items
  // above the top get a negative y.
  int h = item_height(hwnd), y = (i - data_of(hwnd).top) * h;
  return {0, y, client.right, y + h};
}

int item_at(HWND hwnd, int y) {
  int h = item_height(hwnd);
  // A y above the list means the item before the first in sight, so that dragging upwards scrolls.
  // A y below the items means the last one. An empty list gives 0, which callers must not take for
  // an item.
  int i = data_of(hwnd).top + (y >= 0 ? y / h : -1);
  return std::clamp(i, 0, std::max(count_of(hwnd) - 1, 0));
}

void draw_item(HWND hwnd, HDC hdc, int i, HBRUSH background) {
  const ListData& d = data_of(hwnd);
  const ListItem& item = d.items[static_cast<std::size_t>(i)];
  RECT r = item_rect(hwnd, i);
  bool focused = GetFocus() == hwnd && i == d.caret;
  if (owner_drawn(hwnd)) {
    // The owner draws everything, the selection and focus included, from the state given here. For
    // a combo box's list the type, id and handle are the combo box's, as the owner knows only
    // that.
    HWND as = drawn_as(hwnd);
    DRAWITEMSTRUCT di;
    di.CtlType = d.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(as));
    di.itemID = static_cast<UINT>(i);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = static_cast<UINT>((item.selected ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0));
    di.hwndItem = as;
    di.hDC = hdc;
    di.rcItem = r;
    di.itemData = item.data;
    SendMessage(drawer(hwnd), WM_DRAWITEM, static_cast<WPARAM>(di.CtlID), ParamRef(&di));
    return;
  }
  if (item.selected) {
    HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    FillRect(hdc, &r, highlight);
    DeleteObject(highlight);
  } else {
    FillRect(hdc, &r, background);
  }
  SetBkMode(hdc, TRANSPARENT);
  // Put back after the text, since the next item is drawn with the same DC and would inherit the
  // highlight colour.
  COLORREF ink = GetTextColor(hdc);
  if (item.selected) SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  TextOut(hdc, r.left + 2, r.top, item.text.c_str(), static_cast<int>(item.text.size()));
  SetTextColor(hdc, ink);
  // Comes last because DrawFocusRect inverts pixels: it needs a freshly filled row, and drawing it
  // twice would remove it.
  if (focused) DrawFocusRect(hdc, &r);
}

// Has to cover the whole client area, since WM_ERASEBKGND erases nothing. Each item fills its own
// row, and what lies below the last one is filled at the end.
void paint(HWND hwnd, HDC hdc) {
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH background = control_brush(hwnd, hdc, CTLCOLOR_LISTBOX);
  HFONT old = select_control_font(hdc, hwnd);
  const ListData& d = data_of(hwnd);
  // One item more than fits whole, for the row cut off at the bottom.
  int last = std::min(count_of(hwnd), d.top + rows(hwnd) + 1);
  for (int i = d.top; i < last; ++i) draw_item(hwnd, hdc, i, background);
  RECT rest = client;
  rest.top = std::max((last - d.top) * item_height(hwnd), 0);
  if (!rect_empty(rest)) FillRect(hdc, &rest, background);
  SelectObject(hdc, old);
}

// The user moved the caret to item i: the selection follows as the list's kind has it.
void user_moves_to(HWND hwnd, int i, bool toggle) {
  ListData& d = data_of(hwnd);
  if (!valid(hwnd, i)) return;
  bool changed = false;
  DWORD style = style_of(hwnd);
  if (style & LBS_MULTIPLESEL) {
    // In this kind of list the arrow keys only move the caret; a click or the space bar passes
    // `toggle` and flips the item.
    if (toggle) {
      d.items[static_cast<std::size_t>(i)].selected = !d.items[static_cast<std::size_t>(i)].selected;
      changed = true;
    }
    d.caret = i;
    show_item(hwnd, i);
  } else if ((style & LBS_EXTENDEDSEL) && GetKeyState(VK_SHIFT) < 0) {
    // The range replaces the old selection and the anchor stays, so the next Shift move starts
    // from it again: with anchor 2, going to 5 selects 2 to 5 and then going to 0 selects 0 to 2.
    for (auto& item : d.items) item.selected = false;
    select_range(hwnd, d.anchor, i, true);
    d.caret = i;
    show_item(hwnd, i);
    changed = true;
  } else if ((style & LBS_EXTENDEDSEL) && GetKeyState(VK_CONTROL) < 0 && toggle) {
    // Flips one item and leaves the others selected; a later Shift selection begins here.
    d.items[static_cast<std::size_t>(i)].selected = !d.items[static_cast<std::size_t>(i)].selected;
    d.caret = d.anchor = i;
    changed = true;
  } else {
    // Also taken by an arrow key with Control held, because `toggle` is false then.
    changed = select_only(hwnd, i);
    d.anchor = i;
  }
  // Repainted before the notification, so that the receiver finds the window and the selection in
  // agreement.
  refresh(hwnd);
  if (changed) notify(hwnd, LBN_SELCHANGE);
}

void press(HWND hwnd, LPARAM lParam, bool twice) {
  ListData& d = data_of(hwnd);
  POINT p = MAKEPOINT(static_cast<DWORD>(lParam));
  if (d.dropped) {
    RECT client;
    GetClientRect(hwnd, &client);
    // A dropped list holds the capture and so gets clicks made elsewhere too; such a click ends it
    // with false, where a release over the list reports true.
    if (!PtInRect(&client, p)) return combo_list_done(d.combo, false);
  } else if (!d.combo && GetFocus() != hwnd) {
    SetFocus(hwnd);
    // SetFocus sends messages to other windows, whose handlers may destroy this one; the data
    // would be gone with it.
    if (!IsWindow(hwnd)) return;
  }
  if (count_of(hwnd) == 0) return;
  d.tracking = true;
  // A dropped list already has the capture from track_dropped_list.
  if (!d.dropped) SetCapture(hwnd);
  user_moves_to(hwnd, item_at(hwnd, p.y), true);
  if (twice) notify(hwnd, LBN_DBLCLK);
}

void drag(HWND hwnd, LPARAM lParam) {
  ListData& d = data_of(hwnd);
  if (!d.tracking || multiple(hwnd)) return;
  POINT p = MAKEPOINT(static_cast<DWORD>(lParam));
  RECT client;
  GetClientRect(hwnd, &client);
  if (d.dropped && !PtInRect(&client, p)) return;  // a dropped list follows the mouse only over itself
  int i = item_at(hwnd, p.y);
  // Acts only when the mouse reaches another item, or every mouse move would repaint the list.
  if (i != single_selection(hwnd)) user_moves_to(hwnd, i, false);
}

void release(HWND hwnd, LPARAM lParam) {
  ListData& d = data_of(hwnd);
  if (!d.tracking) return;
  // Cleared before the combo box is told or the capture let go, so that messages arriving
  // meanwhile do not count as a drag.
  d.tracking = false;
  if (d.dropped) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT p = MAKEPOINT(static_cast<DWORD>(lParam));
    // A release outside leaves the list down, so a click that opened it does not close it again.
    if (PtInRect(&client, p)) combo_list_done(d.combo, true);
    return;
  }
  ReleaseCapture();
}

// True when the key is used up; false lets list_box_proc pass it on to DefWindowProc.
bool key(HWND hwnd, UINT vk) {
  ListData& d = data_of(hwnd);
  if (style_of(hwnd) & LBS_WANTKEYBOARDINPUT) {
    LRESULT r = SendMessage(GetParent(hwnd), WM_VKEYTOITEM, vk, MAKELONG(hwnd, static_cast<WORD>(d.caret)));
    // The parent answers -2 when it has dealt with the key, an index to go to that item, or -1 for
    // the usual handling below.
    if (r == -2) return true;
    if (r >= 0) return user_moves_to(hwnd, static_cast<int>(r), false), true;
  }
  // A page is one row less than is in sight, so one item stays visible as a guide: 5 rows move by
  // 4.
  int n = count_of(hwnd), page = std::max(rows(hwnd) - 1, 1);
  if (n == 0) return vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME || vk == VK_END;
  int from = multiple(hwnd) ? d.caret : std::max(single_selection(hwnd), 0);
  // With nothing selected, the first Up or Down picks item 0 instead of stepping from it to item
  // 1.
  bool none = !multiple(hwnd) && single_selection(hwnd) < 0;
  int to;
  switch (vk) {
    case VK_UP: to = none ? 0 : from - 1; break;
    case VK_DOWN: to = none ? 0 : from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      // Space flips the caret's item in this kind of list only, but counts as used in the others
      // too.
      if (style_of(hwnd) & LBS_MULTIPLESEL) user_moves_to(hwnd, d.caret, true);
      return true;
    default: return false;
  }
  user_moves_to(hwnd, std::clamp(to, 0, n - 1), false);
  return true;
}

void letter(HWND hwnd, char c) {
  ListData& d = data_of(hwnd);
  if (style_of(hwnd) & LBS_WANTKEYBOARDINPUT) {
    LRESULT r =
        SendMessage(GetParent(hwnd), WM_CHARTOITEM, static_cast<BYTE>(c), MAKELONG(hwnd, static_cast<WORD>(d.caret)));
    if (r == -2) return;
    if (r >= 0) return user_moves_to(hwnd, static_cast<int>(r), false);
  }
  if (!has_strings(hwnd) || c == ' ') return;
  // The search begins after the current item, so typing a letter again goes to the next match: in
  // "apple", "banana", "avocado" with "apple" selected, "a" picks "avocado" and a second "a"
  // returns to "apple".
  int from = multiple(hwnd) ? d.caret : single_selection(hwnd);
  std::string prefix(1, c);
  int i = find_from(hwnd, from, [&](const ListItem& item) { return begins_with(item.text, prefix); });
  if (i >= 0) user_moves_to(hwnd, i, false);
}

void create(HWND hwnd, LPARAM lParam) {
  // Must come first, as the helpers called below all go through data_of.
  find_window(hwnd)->control_data = std::make_shared<ListData>();
  ListData& d = data_of(hwnd);
  Window* w = find_window(hwnd);
  const CREATESTRUCT* cs = ParamPtr<CREATESTRUCT>(static_cast<DWORD>(lParam));
  // The creator of a combo box's list passes the combo box's handle as the creation parameter. It
  // has to be stored before the measuring below, which asks on the combo box's behalf when there
  // is one.
  if (cs && class_name_of(*w) == kComboListClass) d.combo = HWND(static_cast<WORD>(cs->lpCreateParams));
  d.redraw = !(style_of(hwnd) & LBS_NOREDRAW);
  d.bar = (style_of(hwnd) & WS_VSCROLL) != 0;
  if (d.bar) SetScrollRange(hwnd, SB_VERT, 0, 0, FALSE);
  if (owner_drawn(hwnd)) {
    HWND as = drawn_as(hwnd);
    MEASUREITEMSTRUCT mi;
    mi.CtlType = d.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    mi.CtlID = static_cast<UINT>(GetDlgCtrlID(as));
    // Offers the font's height as a default that the owner may overwrite. The owner is asked once,
    // and the answer holds for all items.
    mi.itemHeight = static_cast<UINT>(item_height(hwnd));
    RECT r;
    GetClientRect(hwnd, &r);
    mi.itemWidth = static_cast<UINT>(r.right);
    SendMessage(drawer(hwnd), WM_MEASUREITEM, static_cast<WPARAM>(mi.CtlID), ParamRef(&mi));
    d.item_height = static_cast<int>(std::max<UINT>(mi.itemHeight, 1));
  }
  // A whole number of items high, unless told otherwise; a combo box sizes its list itself.
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  // A client height of 100 with items of 16 leaves 4 spare, and the window shrinks by those 4. It
  // is left alone when not even one whole item would fit above the rest.
  int h = item_height(hwnd), spare = client.bottom % h;
  if (!d.combo && !(style_of(hwnd) & LBS_NOINTEGRALHEIGHT) && spare && client.bottom > h)
    SetWindowPos(hwnd, HWND{}, 0, 0, rect_width(window), rect_height(window) - spare,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The caller's buffer must hold the text and its closing zero; the length returned leaves the zero
// out. Without strings the item's four data bytes are copied instead.
LRESULT get_text(HWND hwnd, int i, LPARAM lParam) {
  if (!valid(hwnd, i)) return LB_ERR;
  const ListItem& item = data_of(hwnd).items[static_cast<std::size_t>(i)];
  char* out = ParamPtr<char>(static_cast<DWORD>(lParam));
  if (!out) return LB_ERR;
  if (!has_strings(hwnd)) {
    std::memcpy(out, &item.data, sizeof item.data);
    return sizeof item.data;
  }
  std::memcpy(out, item.text.c_str(), item.text.size() + 1);
  return static_cast<LRESULT>(item.text.size());
}

LRESULT list_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListData& d = data_of(hwnd);
  // The index is the low word read as signed, so that 0xFFFF arrives as -1.
  int i = static_cast<std::int16_t>(wParam);
  switch (message) {
    case LB_ADDSTRING: return insert(hwnd, -1, lParam, (style_of(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING: return insert(hwnd, i, lParam, false);
    case LB_DELETESTRING:
      if (!valid(hwnd, i)) return LB_ERR;
      d.items.erase(d.items.begin() + i);
      // The caret stays with its item when one before it goes. If its own item goes it falls on
      // the next, or after the last on the new last: deleting item 3 of 0 to 3 leaves it at 2.
      if (d.caret > i) --d.caret;
      d.caret = std::clamp(d.caret, 0, std::max(count_of(hwnd) - 1, 0));
      // Fewer items may lower the largest top, so the old one is cut again.
      set_top(hwnd, d.top);
      refresh(hwnd);
      return count_of(hwnd);
    case LB_RESETCONTENT:
      d.items.clear();
      d.top = d.caret = d.anchor = 0;
      refresh(hwnd);
      return LB_OKAY;
    case LB_GETCOUNT: return count_of(hwnd);
    case LB_GETTEXT: return get_text(hwnd, i, lParam);
    case LB_GETTEXTLEN:
      if (!valid(hwnd, i)) return LB_ERR;
      return has_strings(hwnd) ? static_cast<LRESULT>(d.items[static_cast<std::size_t>(i)].text.size()) : 4;
    case LB_GETITEMDATA:
      return valid(hwnd, i) ? static_cast<LRESULT>(d.items[static_cast<std::size_t>(i)].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid(hwnd, i)) return LB_ERR;
      d.items[static_cast<std::size_t>(i)].data = static_cast<DWORD>(lParam);
      return LB_OKAY;
    case LB_SETCURSEL:
      if (multiple(hwnd)) return LB_ERR;
      // -1 clears the selection and still returns LB_ERR, as does any other index outside the
      // list.
      select_only(hwnd, valid(hwnd, i) ? i : -1);
      refresh(hwnd);
      return valid(hwnd, i) ? i : LB_ERR;
    case LB_GETCURSEL: return multiple(hwnd) ? (count_of(hwnd) ? d.caret : LB_ERR) : single_selection(hwnd);
    case LB_SETSEL: {
      if (!multiple(hwnd)) return LB_ERR;
      // This message has the index in lParam and on or off in wParam; -1 means every item.
      int at = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
      if (at == -1)
        select_range(hwnd, 0, count_of(hwnd) - 1, wParam != 0);
      else if (valid(hwnd, at))
        d.items[static_cast<std::size_t>(at)].selected = wParam != 0;
      else
        return LB_ERR;
      refresh(hwnd);
      return LB_OKAY;
    }
    case LB_SELITEMRANGE:
      if (!multiple(hwnd)) return LB_ERR;
      select_range(hwnd, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)), wParam != 0);
      refresh(hwnd);
      return LB_OKAY;
    case LB_GETSEL: return valid(hwnd, i) ? (d.items[static_cast<std::size_t>(i)].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
      if (!multiple(hwnd)) return LB_ERR;
      return static_cast<LRESULT>(
          std::count_if(d.items.begin(), d.items.end(), [](const ListItem& x) { return x.selected; }));
    }
    case LB_GETSELITEMS: {
      if (!multiple(hwnd)) return LB_ERR;
      int* out = ParamPtr<int>(static_cast<DWORD>(lParam));
      int n = 0;
      // Writes at most wParam indexes, in ascending order, and returns how many it wrote; a null
      // buffer gives 0.
      for (int k = 0; k < count_of(hwnd) && n < static_cast<int>(wParam) && out; ++k)
        if (d.items[static_cast<std::size_t>(k)].selected) out[n++] = k;
      return n;
    }
    case LB_FINDSTRING: return find_string(hwnd, i, lParam, false);
    case LB_FINDSTRINGEXACT: return find_string(hwnd, i, lParam, true);
    case LB_SELECTSTRING: {
      if (multiple(hwnd)) return LB_ERR;
      int at = find_string(hwnd, i, lParam, false);
      if (at >= 0) {
        select_only(hwnd, at);
        refresh(hwnd);
      }
      return at;
    }
    case LB_GETTOPINDEX: return d.top;
    case LB_SETTOPINDEX:
      if (!valid(hwnd, i)) return LB_ERR;
      // May stop short of the index asked for: of 10 items in 4 rows, asking for 8 gives 6.
      set_top(hwnd, i);
      refresh(hwnd);
      return LB_OKAY;
    case LB_GETCARETINDEX: return d.caret;
    case LB_SETCARETINDEX:
      if (!valid(hwnd, i)) return LB_ERR;
      d.caret = i;
      show_item(hwnd, i);
      refresh(hwnd);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      RECT* r = ParamPtr<RECT>(static_cast<DWORD>(lParam));
      if (!r || !valid(hwnd, i)) return LB_ERR;
      *r = item_rect(hwnd, i);
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: return item_height(hwnd);
    case LB_SETITEMHEIGHT:
      // A height of 0 goes back to the font's height.
      d.item_height = LOWORD(static_cast<DWORD>(lParam));
      refresh(hwnd);
      return LB_OKAY;
    case LB_DIR:
      return add_directory_entries(hwnd, wParam, ParamPtr<const char>(static_cast<DWORD>(lParam)), LB_ADDSTRING);
  }
  return LB_ERR;
}

}  // namespace

void track_dropped_list(HWND list, bool on, bool button_down) {
  ListData& d = data_of(list);
  d.dropped = on;
  // With the button still down the list tracks from the start, so a press on the combo box can be
  // dragged into the list and released there.
  d.tracking = on && button_down;
  if (on) {
    if (single_selection(list) >= 0) show_item(list, single_selection(list));
    SetCapture(list);
  } else if (GetCapture() == list) {
    ReleaseCapture();
  }
}

LRESULT list_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    create(hwnd, lParam);
    return 0;
  }
  // Covers messages that come before WM_CREATE or after WM_NCDESTROY, when there is no data to
  // work on.
  if (!has_data(hwnd)) return DefWindowProc(hwnd, message, wParam, lParam);
  if (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT) return list_message(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY: find_window(hwnd)->control_data.reset(); break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEACTIVATE:  // a combo box's list leaves the focus where it is
      if (data_of(hwnd).combo) return MA_NOACTIVATE;
      break;
    case WM_SETFONT:
      set_control_font(hwnd, HFONT(wParam));
      if (lParam) refresh(hwnd);
      return 0;
    case WM_GETFONT: return control_font(hwnd);
    case WM_SETREDRAW:
      data_of(hwnd).redraw = wParam != 0;
      if (wParam) refresh(hwnd);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      // BeginPaint and EndPaint run even with redraw off, because otherwise the area stays invalid
      // and WM_PAINT keeps coming.
      if (data_of(hwnd).redraw) paint(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // A higher window shows more items, which may lower the largest top.
    case WM_SIZE: set_top(hwnd, data_of(hwnd).top); break;
    case WM_SETFOCUS:
      refresh(hwnd);
      notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus in the middle of a drag ends it, since the button's release may go
      // elsewhere.
      if (data_of(hwnd).tracking) {
        data_of(hwnd).tracking = false;
        ReleaseCapture();
      }
      refresh(hwnd);
      notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: refresh(hwnd); return 0;
    case WM_LBUTTONDOWN: press(hwnd, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: press(hwnd, lParam, true); return 0;
    case WM_MOUSEMOVE: drag(hwnd, lParam); return 0;
    case WM_LBUTTONUP: release(hwnd, lParam); return 0;
    case WM_KEYDOWN:
      if (key(hwnd, wParam)) return 0;
      break;
    case WM_CHAR: letter(hwnd, static_cast<char>(wParam)); return 0;
    case WM_VSCROLL: {
      ListData& d = data_of(hwnd);
      int page = std::max(rows(hwnd) - 1, 1);
      switch (wParam) {
        case SB_LINEUP: set_top(hwnd, d.top - 1); break;
        case SB_LINEDOWN: set_top(hwnd, d.top + 1); break;
        case SB_PAGEUP: set_top(hwnd, d.top - page); break;
        case SB_PAGEDOWN: set_top(hwnd, d.top + page); break;
        case SB_TOP: set_top(hwnd, 0); break;
        case SB_BOTTOM: set_top(hwnd, max_top(hwnd)); break;
        case SB_THUMBTRACK:
        // The position needs no scaling, as refresh gives the bar the range of possible tops.
        case SB_THUMBPOSITION: set_top(hwnd, LOWORD(static_cast<DWORD>(lParam))); break;
      }
      refresh(hwnd);
      return 0;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace mrv::win
