/*
 * Runs menus while they are open, following mouse and keyboard until an item is chosen or the menu
 * is dismissed. The entry functions collect the bar's entries, make a Tracker and call start, then
 * select_top or open, then run. take hands messages to the mouse, key and mnemonic code, which
 * moves the selection, opens and closes the stack of pop-ups and records a choice. finish clears
 * the shared tracking state and posts the command. The owner window receives messages during all
 * this and may change its menus in them, so items are looked up by handle and index when needed.
 */
#include "platform/win/menus/menu_tracking.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win/core/focus.h"
#include "platform/win/core/input.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_layout.h"
#include "platform/win/menus/menu_paint.h"
#include "platform/win/menus/menu_table.h"
#include "platform/win/menus/system_menu.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

constexpr WORD kNone = 0xFFFF;

// An entry of the bar as tracking sees it: the system menu box first (when the window has one), then the items.
struct Top {
  HMENU popup;
  WORD id = 0;
  UINT flags = 0;
  bool system = false;
  // Position in the menu, -1 for the system box. It differs from the index in the list of tops,
  // which has the box in front and leaves out separators: with a box, a first bar item is top 1
  // and bar_index 0.
  int bar_index = -1;
  RECT rect;  // screen
};

// An open pop-up.
struct Level {
  HMENU menu;
  HWND window;
  PopupLayout layout;
  POINT origin;  // screen position of its top left corner
  int selected = -1;
  bool system = false;
};

// What finish posts: system turns it into WM_SYSCOMMAND instead of WM_COMMAND.
struct Choice {
  WORD id = 0;
  bool system = false;
};

// The item at that position, nullptr past the end (the owner may change a menu while it is open).
const MenuItem* item_of(HMENU menu, int index) {
  Menu* m = find_menu(menu);
  return m && index >= 0 && static_cast<std::size_t>(index) < m->items.size() ? &m->items[static_cast<std::size_t>(index)]
                                                                              : nullptr;
}

// Greyed items can be highlighted but not chosen.
bool selectable(const MenuItem& i) { return !(i.flags & MF_SEPARATOR); }
bool choosable(const MenuItem& i) { return !(i.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) && !i.popup; }

RECT system_box(const Window& w) {
  RECT r = screen_rect(w);
  if (w.style & WS_MINIMIZE) return r;
  int border = w.client.left - w.rect.left;
  return {r.left + border, r.top + border, r.left + border + GetSystemMetrics(SM_CXSIZE),
          r.top + border + GetSystemMetrics(SM_CYCAPTION) - 1};
}

std::vector<Top> tops_of(HWND hwnd) {
  std::vector<Top> tops;
  Window* w = find_window(hwnd);
  if (!w) return tops;
  // WS_CAPTION is made of two style bits, so it is compared as a whole; one bit alone is only a
  // border or a dialog frame. An icon has the box without a caption.
  if ((w->style & WS_SYSMENU) && ((w->style & WS_CAPTION) == WS_CAPTION || (w->style & WS_MINIMIZE)))
    tops.push_back({GetSystemMenu(hwnd, FALSE), 0, MF_POPUP | MF_SYSMENU, true, -1, system_box(*w)});
  if (Menu* bar = find_menu(w->menu); bar && !(w->style & WS_MINIMIZE)) {
    RECT area = menu_bar_rect(*w);
    std::vector<RECT> rects = bar_item_rects(w->menu, area);
    POINT origin = window_origin(hwnd);
    for (std::size_t i = 0; i < bar->items.size(); ++i) {
      const MenuItem& item = bar->items[i];
      if (item.flags & MF_SEPARATOR) continue;
      tops.push_back(
          {item.popup, item.id, item.flags, false, static_cast<int>(i), offset(rects[i], origin.x, origin.y)});
    }
  }
  return tops;
}

// Keeps a pop-up of that size on the screen.
POINT on_screen(POINT at, SIZE size) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The outer max wins, so a pop-up larger than the screen keeps its top left corner visible. On a
  // screen 640 wide, one of 200 asked for at 500 goes to 440.
  return {std::max(0, std::min(at.x, sw - size.cx)), std::max(0, std::min(at.y, sh - size.cy))};
}

class Tracker {
 public:
  // bar_mode_ reads tops_ after the move, which depends on tops_ being declared before it: members
  // are initialised in the order of declaration.
  Tracker(HWND owner, std::vector<Top> tops, bool right_button)
      : owner_(owner), tops_(std::move(tops)), right_button_(right_button), bar_mode_(!tops_.empty()) {}

  // Only one menu is tracked at a time in the whole table, so a second start fails before it
  // changes anything. After a start that succeeds finish must run, through run or a failed open,
  // or the flag and the capture stay set.
  bool start(HMENU init) {
    MenuTable& t = sys().menus();
    if (t.tracking || !IsWindow(owner_)) return false;
    t.tracking = true;
    t.tracked_window = owner_;
    SetCapture(owner_);
    SendMessage(owner_, WM_INITMENU, init, 0);
    return true;
  }

  void run() {
    RunModalLoop([this] { return ended_ || !IsWindow(owner_); }, [this](MSG& m) { return take(m); });
    finish();
  }

  void select_top(int index, bool open, bool first_item) {
    close_from(0);
    top_ = index;
    const Top& t = tops_[static_cast<std::size_t>(index)];
    set_bar_highlight(t.bar_index);
    HMENU holder = t.system ? t.popup : GetMenu(owner_);
    SendMessage(owner_, WM_MENUSELECT, t.popup ? WPARAM(t.popup) : t.id,
                MAKELONG(static_cast<WORD>(t.flags | MF_HILITE), holder));
    if (open && t.popup) {
      open_level(t.popup, {t.rect.left, t.rect.bottom}, t.bar_index < 0 ? 0 : t.bar_index, t.system, t.rect.top);
      if (first_item) select_first(0);
    }
  }

  // The pop-up of TrackPopupMenu; false when it cannot be shown.
  bool open(HMENU menu, POINT at) {
    open_level(menu, at, 0, false);
    // The caller does not go on to run after a failure, so the tracking state is undone here.
    if (levels_.empty()) {
      ended_ = true;
      finish();
      return false;
    }
    return true;
  }

  // above: where the pop-up's bottom goes when it does not fit below at (the top of a bar item or an icon).
  void open_level(HMENU menu, POINT at, int index, bool system, std::optional<int> above = std::nullopt) {
    if (system) update_system_menu(owner_, menu);
    // Sent before the layout is measured, so the owner can still add, remove or grey items;
    // afterwards the menu may be gone or empty, and then no pop-up opens.
    SendMessage(owner_, WM_INITMENUPOPUP, menu, MAKELONG(static_cast<WORD>(index), system ? 1 : 0));
    if (!find_menu(menu) || GetMenuItemCount(menu) <= 0) return;
    Level l;
    l.menu = menu;
    l.system = system;
    l.layout = popup_layout(menu);
    // With a screen 480 high, at.y = 460, a height of 100 and above = 440, the pop-up goes to 340
    // and ends where the bar item begins.
    if (above && at.y + l.layout.size.cy > GetSystemMetrics(SM_CYSCREEN)) at.y = *above - l.layout.size.cy;
    l.origin = on_screen(at, l.layout.size);
    l.window = CreateWindowEx(WS_EX_TOPMOST, kPopupMenuClass, "", WS_POPUP, l.origin.x, l.origin.y, l.layout.size.cx,
                              l.layout.size.cy, owner_, HMENU{}, HINSTANCE{}, 0);
    if (!l.window) return;
    // Both words are set while the window is still hidden, because paint_popup reads them.
    SetWindowWord(l.window, kPopupMenuWord, menu);
    SetWindowWord(l.window, kPopupSelectedWord, kNone);
    SetWindowPos(l.window, HWND{}, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // This may move the levels in memory, so a Level reference taken before a call to open_level
    // must not be used after it.
    levels_.push_back(l);
  }

  void close_from(std::size_t level) {
    while (levels_.size() > level) {
      DestroyWindow(levels_.back().window);
      levels_.pop_back();
    }
  }

  // Highlights the item of an open pop-up and opens its own pop-up when it has one and open is set.
  void select_item(std::size_t level, int item, bool open) {
    close_from(level + 1);
    Level& l = levels_[level];
    const MenuItem* chosen = item_of(l.menu, item);
    if (!chosen || !selectable(*chosen)) item = -1;
    // An unchanged item sends no second WM_MENUSELECT and causes no repaint, however often the
    // mouse moves within it.
    if (item != l.selected) {
      l.selected = item;
      SetWindowWord(l.window, kPopupSelectedWord, item < 0 ? kNone : static_cast<WORD>(item));
      InvalidateRect(l.window, nullptr, FALSE);
      if (item >= 0) {
        const MenuItem& i = *chosen;
        UINT flags = (i.flags | MF_HILITE | (l.system ? MF_SYSMENU : 0)) & 0xFFFF;
        SendMessage(owner_, WM_MENUSELECT, i.popup ? WPARAM(i.popup) : i.id,
                    MAKELONG(static_cast<WORD>(flags), l.menu));
      }
    }
    // open_cascade looks the item up again rather than take chosen, which may dangle once the
    // owner has handled WM_MENUSELECT.
    if (open && item >= 0) open_cascade(level);
  }

  void open_cascade(std::size_t level) {
    Level& l = levels_[level];
    const MenuItem* found = item_of(l.menu, l.selected);
    if (!found || static_cast<std::size_t>(l.selected) >= l.layout.items.size()) return;
    const MenuItem& i = *found;
    if (!i.popup || (i.flags & (MF_GRAYED | MF_DISABLED)) || levels_.size() > level + 1) return;
    RECT r = l.layout.items[static_cast<std::size_t>(l.selected)];
    // One pixel up makes up for the new pop-up's frame: with the item at screen y 119 the pop-up
    // starts at 118, and its first item, at y = 1 inside, lines up with 119.
    open_level(i.popup, {l.origin.x + r.right, l.origin.y + r.top - 1}, l.selected, l.system);
  }

  void select_first(std::size_t level) {
    Menu* m = find_menu(levels_[level].menu);
    if (!m) return;
    for (std::size_t i = 0; i < m->items.size(); ++i)
      if (selectable(m->items[i])) return select_item(level, static_cast<int>(i), false);
  }

  void move_in_level(int step) {
    Level& l = levels_.back();
    Menu* m = find_menu(l.menu);
    int n = m ? static_cast<int>(m->items.size()) : 0;
    // Without a selection, Down starts at -1 and reaches 0, Up starts at 0 and reaches n - 1. With
    // n = 5 that is (0 - 1 + 5) % 5 = 4.
    int at = l.selected < 0 ? (step > 0 ? -1 : 0) : l.selected;
    // At most n steps, so a menu of nothing but separators does not loop for ever.
    for (int k = 0; k < n; ++k) {
      at = (at + step + n) % n;
      if (selectable(m->items[static_cast<std::size_t>(at)])) return select_item(levels_.size() - 1, at, false);
    }
  }

  void move_along_bar(int step) {
    if (tops_.empty()) return;
    // Read before select_top closes the pop-ups: one opens on the new entry only when one was open
    // on the old.
    bool reopen = !levels_.empty();
    int n = static_cast<int>(tops_.size());
    select_top(((top_ < 0 ? 0 : top_) + step + n) % n, reopen, true);
  }

  void choose(const MenuItem& item, bool system) {
    if (!choosable(item)) return;
    choice_ = Choice{item.id, system};
    ended_ = true;
  }

  void choose_top() {
    const Top& t = tops_[static_cast<std::size_t>(top_)];
    if (t.popup) {
      select_top(top_, true, true);
    } else if (!(t.flags & (MF_GRAYED | MF_DISABLED))) {
      choice_ = Choice{t.id, false};
      ended_ = true;
    }
  }

  // Enter, or a mnemonic found: the selected item of the deepest pop-up opens or is chosen.
  void act_on_selected() {
    const Level& l = levels_.back();
    const MenuItem* found = item_of(l.menu, l.selected);
    if (!found) return;
    const MenuItem i = *found;  // a copy: the owner may change its menus while a pop-up opens
    bool system = l.system;
    if (i.popup) {
      open_cascade(levels_.size() - 1);
      // The pop-up may not have opened, being greyed or left empty by the owner; then the last
      // level is still the old one and its selection stays.
      if (levels_.size() > 1 && levels_.back().menu == i.popup) select_first(levels_.size() - 1);
    } else {
      choose(i, system);
    }
  }

  void escape() {
    // From the bar, Escape first closes the pop-ups one by one and leaves the entry highlighted;
    // the next one ends tracking. A TrackPopupMenu menu has no bar to fall back to, so Escape on
    // its first level ends it.
    if (levels_.empty() || (levels_.size() == 1 && !bar_mode_)) {
      ended_ = true;
      return;
    }
    close_from(levels_.size() - 1);
  }

  void mnemonic(char ch) {
    char key = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (levels_.empty()) {
      for (std::size_t i = 0; i < tops_.size(); ++i) {
        if (tops_[i].system) continue;
        const MenuItem* item = item_of(GetMenu(owner_), tops_[i].bar_index);
        if (item && menu_mnemonic(item->text) == key) {
          top_ = static_cast<int>(i);
          return choose_top();
        }
      }
      return ask_owner(ch, GetMenu(owner_), 0);
    }
    Level& l = levels_.back();
    Menu* m = find_menu(l.menu);
    for (std::size_t i = 0; m && i < m->items.size(); ++i) {
      if (menu_mnemonic(m->items[i].text) != key) continue;
      select_item(levels_.size() - 1, static_cast<int>(i), false);
      return act_on_selected();
    }
    ask_owner(ch, l.menu, MF_POPUP | (l.system ? MF_SYSMENU : 0));
  }

  void ask_owner(char ch, HMENU menu, UINT flags) {
    LRESULT r = SendMessage(owner_, WM_MENUCHAR, static_cast<BYTE>(ch), MAKELONG(static_cast<WORD>(flags), menu));
    // The owner answers in the high word: 1 closes the menu, 2 picks the item whose index is in
    // the low word, and other answers beep.
    WORD how = HIWORD(static_cast<DWORD>(r));
    if (how == 1) {
      ended_ = true;
    } else if (how == 2 && !levels_.empty()) {
      select_item(levels_.size() - 1, LOWORD(static_cast<DWORD>(r)), false);
      act_on_selected();
    } else if (how == 2 && LOWORD(static_cast<DWORD>(r)) < tops_.size()) {
      top_ = LOWORD(static_cast<DWORD>(r));
      choose_top();
    } else {
      MessageBeep(0);
    }
  }

  bool take(MSG& m) {
    bool mouse_message = (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK) ||
                         (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK);
    // Tested before mouse, which would take the press as an ordinary one and open the system menu
    // again.
    if (mouse_message && double_click_on_system_box(m)) return true;
    if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK) return mouse(m.message, m.pt);
    // Both message ranges run in the same order, so a shift turns one into the other:
    // WM_NCLBUTTONDOWN, one above WM_NCMOUSEMOVE, becomes WM_LBUTTONDOWN. m.pt is in screen
    // coordinates either way.
    if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)
      return mouse(static_cast<UINT>(m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE), m.pt);
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: key(m); return true;
      case WM_CHAR:
      case WM_SYSCHAR: mnemonic(static_cast<char>(m.wParam)); return true;
      case WM_KEYUP:
      case WM_SYSKEYUP: return true;
    }
    return false;
  }

  // The press that opened the system menu (of the box or of an icon).
  void opened_by_press(POINT at, DWORD time) { opening_press_ = {at, time}; }

  // A second press on the system menu box soon after the one that opened it is a double-click: the menu's
  // default command, Close for a window and Restore for an icon, as in Windows 3.1.
  bool double_click_on_system_box(const MSG& m) {
    bool press = m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK || m.message == WM_NCLBUTTONDOWN ||
                 m.message == WM_NCLBUTTONDBLCLK;
    if (!press || !opening_press_ || top_ < 0 || !tops_[static_cast<std::size_t>(top_)].system) return false;
    const RECT& box = tops_[static_cast<std::size_t>(top_)].rect;
    bool near = std::abs(m.pt.x - opening_press_->first.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(m.pt.y - opening_press_->first.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (!PtInRect(&box, m.pt) || !near || m.time - opening_press_->second > GetDoubleClickTime()) return false;
    choice_ = Choice{static_cast<WORD>(IsIconic(owner_) ? SC_RESTORE : SC_CLOSE), true};
    ended_ = true;
    return true;
  }

  void key(MSG& m) {
    switch (m.wParam) {
      case VK_MENU:
      case VK_F10:
        sys().input().menu_key_alone = false;
        ended_ = true;
        return;
      case VK_ESCAPE: return escape();
      case VK_LEFT:
        if (levels_.size() > 1) return close_from(levels_.size() - 1);
        return move_along_bar(-1);
      case VK_RIGHT:
        if (!levels_.empty()) {
          // The count of levels shows whether a pop-up opened; if none did, Right moves on along
          // the bar.
          std::size_t before = levels_.size();
          open_cascade(levels_.size() - 1);
          if (levels_.size() > before) return select_first(levels_.size() - 1);
        }
        return move_along_bar(1);
      case VK_UP:
      case VK_DOWN:
        if (levels_.empty()) {
          if (top_ >= 0) select_top(top_, true, true);
          return;
        }
        return move_in_level(m.wParam == VK_DOWN ? 1 : -1);
      case VK_RETURN:
        if (levels_.empty()) {
          if (top_ >= 0) choose_top();
          return;
        }
        return act_on_selected();
    }
    // Turns the other keys into WM_CHAR or WM_SYSCHAR, which come back to take as mnemonics. The
    // keys handled above return before this, so Enter or Escape is not also looked up as a letter.
    TranslateMessage(&m);
  }

  bool tracked_button(UINT message) const {
    bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK;
    bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK;
    return left || (right && right_button_);
  }

  bool mouse(UINT message, POINT p) {
    bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                 message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    bool release = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
    if ((press || release) && !tracked_button(message)) return true;
    // From the deepest level up, because a pop-up pushed back onto the screen can overlap its
    // parent and lies above it.
    for (std::size_t k = levels_.size(); k-- > 0;) {
      Level& l = levels_[k];
      POINT local{p.x - l.origin.x, p.y - l.origin.y};
      if (local.x < 0 || local.y < 0 || local.x >= l.layout.size.cx || local.y >= l.layout.size.cy) continue;
      int item = item_at(l.layout.items, local);
      HMENU menu = l.menu;  // opening a cascade below moves the levels
      bool system = l.system;
      select_item(k, item, true);
      // Looked up afresh, as the owner may have changed the menu during select_item. Only a
      // release chooses; a press just selects.
      if (const MenuItem* i = item_of(menu, item); release && i && !i->popup) choose(*i, system);
      return true;
    }
    std::vector<RECT> rects;
    for (const Top& t : tops_) rects.push_back(t.rect);
    int top = item_at(rects, p);
    if (top >= 0) {
      bool held = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
      // Merely passing over the bar does nothing while no pop-up is open and the left button is
      // up; with either, the entry under the mouse opens.
      if (press || (top != top_ && (held || !levels_.empty()))) select_top(top, true, false);
      if (release && !tops_[static_cast<std::size_t>(top)].popup) choose_top();
      return true;
    }
    // Only a press outside dismisses the menu; a release there is ignored, so the menu stays open
    // when the button that opened it is let go outside.
    if (press) ended_ = true;
    return true;
  }

  void finish() {
    close_from(0);
    if (GetCapture() == owner_) ReleaseCapture();
    MenuTable& t = sys().menus();
    t.tracking = false;
    set_bar_highlight(-1);
    t.tracked_window = HWND{};
    if (!IsWindow(owner_)) return;
    SendMessage(owner_, WM_MENUSELECT, 0, MAKELONG(0xFFFF, 0));
    if (choice_) PostMessage(owner_, choice_->system ? WM_SYSCOMMAND : WM_COMMAND, choice_->id, 0);
  }

  void set_bar_highlight(int bar_index) {
    MenuTable& t = sys().menus();
    if (t.tracked_bar_item == bar_index) return;
    // paint_menu_bar reads this, so it is set before the bar is redrawn.
    t.tracked_bar_item = bar_index;
    if (GetMenu(owner_)) DrawMenuBar(owner_);
  }

  HWND owner_;
  std::vector<Top> tops_;
  bool right_button_;
  bool bar_mode_;
  // Index into tops_, -1 before the first selection and throughout TrackPopupMenu.
  int top_ = -1;
  std::vector<Level> levels_;
  bool ended_ = false;
  std::optional<Choice> choice_;
  std::optional<std::pair<POINT, DWORD>> opening_press_;
};

HMENU first_menu(const std::vector<Top>& tops, HWND hwnd) {
  HMENU bar = GetMenu(hwnd);
  return bar ? bar : tops.empty() ? HMENU{} : tops.front().popup;
}

}  // namespace

void track_menu_by_mouse(HWND hwnd, POINT screen) {
  std::vector<Top> tops = tops_of(hwnd);
  std::vector<RECT> rects;
  for (const Top& t : tops) rects.push_back(t.rect);
  int top = item_at(rects, screen);
  if (top < 0) return;
  // Taken before tops is moved into the tracker, after which its entries can no longer be read
  // here.
  HMENU init = tops[static_cast<std::size_t>(top)].system ? tops[static_cast<std::size_t>(top)].popup : GetMenu(hwnd);
  Tracker tracker(hwnd, std::move(tops), false);
  if (!tracker.start(init)) return;
  tracker.opened_by_press(screen, GetMessageTime());
  tracker.select_top(top, true, false);
  tracker.run();
}

void track_menu_by_keys(HWND hwnd, char key) {
  std::vector<Top> tops = tops_of(hwnd);
  if (tops.empty()) return;
  bool has_bar = GetMenu(hwnd) != HMENU{};
  int system = tops.front().system ? 0 : -1;
  int top = -1;
  if (key == ' ') {
    top = system;
  } else if (key == 0) {
    if (!has_bar) return;  // nothing to make active that the user could see
    // A system box takes index 0, so the first bar item is then 1. A bar with no items to select
    // leaves top past the end, and the box is used instead.
    top = system == 0 ? 1 : 0;
    if (top >= static_cast<int>(tops.size())) top = system;
  } else if (has_bar) {
    char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    for (std::size_t i = 0; i < tops.size() && top < 0; ++i) {
      const MenuItem* item = tops[i].system ? nullptr : item_of(GetMenu(hwnd), tops[i].bar_index);
      if (item && menu_mnemonic(item->text) == wanted) top = static_cast<int>(i);
    }
    if (top < 0) {
      MessageBeep(0);
      return;
    }
  }
  if (top < 0) return;
  bool system_top = tops[static_cast<std::size_t>(top)].system;
  HMENU init = system_top && !has_bar ? tops[static_cast<std::size_t>(top)].popup : first_menu(tops, hwnd);
  Tracker tracker(hwnd, std::move(tops), false);
  if (!tracker.start(init)) return;
  // Key 0 only highlights the entry; Space or a letter opens its pop-up with the first item
  // selected.
  if (key == 0)
    tracker.select_top(top, false, false);
  else
    tracker.select_top(top, true, true);
  tracker.run();
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!find_menu(menu) || !IsWindow(owner)) return FALSE;
  Tracker tracker(owner, {}, (flags & TPM_RIGHTBUTTON) != 0);
  if (!tracker.start(menu)) return FALSE;
  int width = popup_layout(menu).size.cx;
  // For a width of 120 and x = 300, centring starts the pop-up at 240 and right alignment at 180.
  if (flags & TPM_CENTERALIGN) x -= width / 2;
  if (flags & TPM_RIGHTALIGN) x -= width;
  if (!tracker.open(menu, {x, y})) return FALSE;
  tracker.run();
  return TRUE;
}

}  // namespace mrv::win
