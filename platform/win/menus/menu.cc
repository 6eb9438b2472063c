/*
 * Keeps menus as lists of items in a table shared through sys(), where a submenu is an item that
 * holds another menu's handle. Nearly all calls go through find_menu_item, which finds an item by
 * position in one menu or by command id through the whole tree. Calls that insert or remove also
 * need the menu that directly holds the item, which locate supplies with the index. Pointers to
 * items point into a vector, so they must not be kept across an insertion or removal in that menu.
 */
#include "platform/win/menus/menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/win/menus/menu_table.h"
#include "platform/win/core/paint.h"
#include "platform/win/res/byte_writer.h"
#include "platform/win/res/menu_template.h"
#include "platform/win/res/resource_table.h"
#include "platform/win/modules/resources.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_USECHECKBITMAPS;
// As a position this means the end of the menu; as a command id it is an ordinary value, so
// InsertMenu checks MF_BYPOSITION as well.
constexpr UINT kAppendPosition = 0xFFFF;

HMENU add_menu(bool popup) {
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  return HMENU(sys().menus().table.add(std::move(m)));
}

// Works from the inside out: a submenu is complete before it is appended, because InsertMenu
// refuses a popup handle that is not in the table.
HMENU build(const std::vector<MenuItemTemplate>& items, bool popup) {
  HMENU menu = add_menu(popup);
  for (const MenuItemTemplate& t : items) {
    UINT flags = t.flags;
    if (t.popup) {
      // An entry with no id, text or flags stands for a separator in the template.
      AppendMenu(menu, flags | MF_POPUP, build(t.items, true), t.text.c_str());
    } else if (t.id == 0 && t.text.empty() && flags == 0) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(menu, flags, t.id, t.text.c_str());
    }
  }
  return menu;
}

// The item as AppendMenu, InsertMenu and ModifyMenu describe it.
MenuItem make_item(UINT flags, UINT item, LPCSTR text) {
  MenuItem m;
  // These bits tell the call what to do or how to find the item; they are not part of the item's
  // state.
  m.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
  if (flags & MF_POPUP) {
    m.popup = HMENU(item);
    // A menu made by CreateMenu becomes a popup once it is hung under an item.
    if (Menu* p = find_menu(m.popup)) p->popup = true;
  } else {
    m.id = static_cast<WORD>(item);
  }
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) m.text = text;
  return m;
}

// For a popup, item carries a menu handle, which must exist; a plain command id always passes.
bool valid_popup(UINT flags, UINT item) { return !(flags & MF_POPUP) || find_menu(HMENU(item)); }

// Where the item is in its menu; false when there is none.
bool locate(HMENU menu, UINT item, UINT flags, HMENU* holder, std::size_t* index) {
  // The search yields the menu that directly holds the item, possibly a nested one, but no index.
  // By command, that menu is therefore scanned again with the same test, which stops at the same
  // item.
  if (!find_menu_item(menu, item, flags, holder)) return false;
  Menu* m = find_menu(*holder);
  if (flags & MF_BYPOSITION) {
    *index = item;
    return true;
  }
  for (std::size_t i = 0; i < m->items.size(); ++i)
    if (!m->items[i].popup && m->items[i].id == item && !(m->items[i].flags & MF_SEPARATOR)) {
      *index = i;
      return true;
    }
  return false;
}

BOOL take_out(HMENU menu, UINT position, UINT flags, bool destroy) {
  HMENU holder;
  std::size_t index = 0;
  if (!locate(menu, position, flags, &holder, &index)) return FALSE;
  Menu* m = find_menu(holder);
  // The handle is copied because the erase destroys the item. The submenu is destroyed only after
  // nothing in this menu refers to it.
  HMENU popup = m->items[index].popup;
  m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(index));
  if (destroy && popup) DestroyMenu(popup);
  return TRUE;
}

}  // namespace

Menu* find_menu(HMENU menu) { return sys().menus().table.get(menu); }

MenuItem* find_menu_item(HMENU menu, UINT item, UINT flags, HMENU* holder) {
  Menu* m = find_menu(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (holder) *holder = menu;
    return &m->items[item];
  }
  // The search goes depth first in item order: a match inside an earlier submenu wins over a later
  // item at this level. A popup item itself never matches by command, and neither does a
  // separator.
  for (MenuItem& i : m->items) {
    if (i.popup) {
      if (MenuItem* found = find_menu_item(i.popup, item, flags, holder)) return found;
    } else if (i.id == item && !(i.flags & MF_SEPARATOR)) {
      if (holder) *holder = menu;
      return &i;
    }
  }
  return nullptr;
}

std::string menu_text_shown(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An ampersand is dropped and the character after it kept, so "E&xit" gives "Exit" and "A &&
    // B" gives "A & B". One at the very end has nothing to mark and stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

char menu_mnemonic(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    // Skips both halves of a literal "&&", so that the second is not taken for a marker: "&&a&b"
    // gives 'B'.
    ++i;
  }
  return 0;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  const ResourceEntry* e = find_resource_entry(instance, kRtMenu, name);
  if (!e) return {};
  try {
    return build(decode_menu(e->data, e->size), false);
  } catch (const BadResource&) {
    return {};
  }
}

HMENU CreateMenu() { return add_menu(false); }
HMENU CreatePopupMenu() { return add_menu(true); }

BOOL DestroyMenu(HMENU menu) {
  Menu* m = find_menu(menu);
  if (!m) return FALSE;
  // The submenu handles are collected before the table lets go of the menu, since its items cannot
  // be read afterwards. Removing the menu before the recursion also ends it if a submenu leads
  // back here: the handle is no longer found.
  std::vector<HMENU> popups;
  for (const MenuItem& i : m->items)
    if (i.popup) popups.push_back(i.popup);
  sys().menus().table.remove(menu);
  for (HMENU p : popups) DestroyMenu(p);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = find_window(hwnd);
  // A child window has no menu bar; the menu argument of its CreateWindow is its control id.
  return w && !(w->style & WS_CHILD) ? w->menu : HMENU{};
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = find_window(hwnd);
  // An empty menu is accepted and takes the bar away. The previous menu is not destroyed and
  // remains the caller's to deal with.
  if (!w || (w->style & WS_CHILD) || (menu && !find_menu(menu))) return FALSE;
  w->menu = menu;
  // A bar changes the frame, so the frame is worked out anew, with size, place, order and
  // activation left alone. The new menu must already be set by then.
  SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (position < 0) return {};
  MenuItem* i = find_menu_item(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return i ? i->popup : HMENU{};
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!GetMenu(hwnd)) return FALSE;
  // Only marks the frame for painting; nothing is drawn here.
  invalidate_frame(hwnd);
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT item, LPCSTR text) {
  return InsertMenu(menu, kAppendPosition, flags | MF_BYPOSITION, item, text);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text) {
  Menu* m = find_menu(menu);
  if (!m || !valid_popup(flags, item)) return FALSE;
  // The end is the default: in a menu of three items, position 1 inserts before the second, while
  // position 7 appends.
  std::size_t index = m->items.size();
  HMENU holder = menu;
  if (position != kAppendPosition || !(flags & MF_BYPOSITION)) {
    if (!(flags & MF_BYPOSITION)) {
      // By command the new item goes in front of the one found, in the same menu as that one,
      // which may be a submenu of the menu passed in.
      if (!locate(menu, position, flags, &holder, &index)) return FALSE;
    } else if (position < m->items.size()) {
      index = position;
    }
  }
  Menu* target = find_menu(holder);
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), make_item(flags, item, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text) {
  MenuItem* i = find_menu_item(menu, position, flags);
  // Everything is checked before the old submenu is destroyed, so a refused call changes nothing.
  if (!i || !valid_popup(flags, item)) return FALSE;
  MenuItem changed = make_item(flags, item, text);
  // make_item starts from an empty item, so the check mark bitmaps are carried over by hand.
  changed.unchecked_bitmap = i->unchecked_bitmap;
  changed.checked_bitmap = i->checked_bitmap;
  // The old submenu would have no owner left, unless the changed item holds the same one again.
  if (i->popup && i->popup != changed.popup) DestroyMenu(i->popup);
  *i = changed;
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return take_out(menu, position, flags, true); }
// A submenu taken out this way stays alive, and the caller must destroy it or attach it elsewhere.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return take_out(menu, position, flags, false); }

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = find_menu_item(menu, item, flags);
  if (!i) return -1;
  int before = static_cast<int>(i->flags & (MF_GRAYED | MF_DISABLED));
  // The same flags choose how the item is found and its new state. MF_ENABLED is zero, so it
  // clears both bits; a greyed item then returns MF_GRAYED as its former state.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return before;
}

int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = find_menu_item(menu, item, flags);
  if (!i) return -1;
  int before = static_cast<int>(i->flags & MF_CHECKED);
  i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = find_menu_item(menu, item, flags);
  if (!i) return 0xFFFF;
  UINT state = i->flags & (kStateFlags | MF_SEPARATOR | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK | MF_BITMAP |
                           MF_OWNERDRAW | MF_HELP);
  // A popup reports its item count in the high byte and its flags in the low one: MF_POPUP (0x10)
  // with three items gives 0x0310. Flags above the low byte are lost for it.
  if (i->popup) state = static_cast<UINT>((state & 0xFF) | (GetMenuItemCount(i->popup) << 8));
  return state;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = find_menu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  if (position < 0) return 0xFFFF;
  MenuItem* i = find_menu_item(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return !i || i->popup ? 0xFFFF : i->id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  MenuItem* i = find_menu_item(menu, item, flags);
  if (!i || !buffer || size <= 0) return 0;
  // One byte is kept for the terminator: "File" into a buffer of 4 gives "Fil" and returns 3.
  // Ampersands are copied as stored.
  std::size_t n = std::min<std::size_t>(i->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, i->text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  MenuItem* i = find_menu_item(menu, position, flags);
  if (!i) return FALSE;
  i->unchecked_bitmap = unchecked;
  i->checked_bitmap = checked;
  // One bitmap is enough to set the flag; it is cleared when both are empty.
  if (unchecked || checked)
    i->flags |= MF_USECHECKBITMAPS;
  else
    i->flags &= ~MF_USECHECKBITMAPS;
  return TRUE;
}

DWORD GetMenuCheckMarkDimensions() { return static_cast<DWORD>(MAKELONG(kMenuCheckSize, kMenuCheckSize)); }

HMENU load_class_menu(const WindowClass& cls, HINSTANCE instance) {
  // A class names its menu by string or by number; the number is used when the string is empty.
  return LoadMenu(instance, cls.menu_name.empty() ? MAKEINTRESOURCE(cls.menu_id) : cls.menu_name.c_str());
}

// Needs just the handle and the bar, not the Window itself. The system menu is held in a map by
// window handle, so its entry must go with it, or a stale menu handle would remain there.
void destroy_window_menus(HWND hwnd, HMENU bar) {
  MenuTable& t = sys().menus();
  if (auto it = t.system_menus.find(hwnd); it != t.system_menus.end()) {
    DestroyMenu(it->second);
    t.system_menus.erase(it);
  }
  if (bar) DestroyMenu(bar);
}

}  // namespace mrv::win
