/*
 * Builds a window's system menu when GetSystemMenu first asks for it and keeps the handle in the
 * shared menu table, keyed by window. Later plain calls return that same menu, so changes a
 * program makes to it last until a revert drops it. update_system_menu does not look in the table:
 * it sets the greying of the menu it is handed.
 */
#include "platform/win/menus/system_menu.h"

#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_table.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

HMENU make_system_menu(const Window& w) {
  HMENU m = CreatePopupMenu();
  find_menu(m)->system = true;
  // Any one of the three styles brings Restore and the task list entry; with none of them the menu
  // is Move, a separator and Close.
  bool sizable = (w.style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
  if (sizable) AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
  if (w.style & WS_THICKFRAME) AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
  if (w.style & WS_MINIMIZEBOX) AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  if (w.style & WS_MAXIMIZEBOX) AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  if (sizable) {
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
  }
  return m;
}

}  // namespace

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = find_window(hwnd);
  if (!w || (w->style & WS_CHILD)) return {};
  MenuTable& t = sys().menus();
  auto it = t.system_menus.find(hwnd);
  // A revert only throws the copy away and returns an empty handle; the next plain call builds a
  // fresh one.
  if (revert) {
    if (it != t.system_menus.end()) {
      DestroyMenu(it->second);
      t.system_menus.erase(it);
    }
    return {};
  }
  // The entry can outlive its menu if that was destroyed elsewhere; then a new menu is built and
  // replaces the stale handle.
  if (it != t.system_menus.end() && find_menu(it->second)) return it->second;
  HMENU m = make_system_menu(*w);
  t.system_menus[hwnd] = m;
  return m;
}

HMENU system_menu_of(HWND hwnd) {
  const MenuTable& t = sys().menus();
  auto it = t.system_menus.find(hwnd);
  return it == t.system_menus.end() ? HMENU{} : it->second;
}

void update_system_menu(HWND hwnd, HMENU menu) {
  Window* w = find_window(hwnd);
  if (!w) return;
  bool minimized = (w->style & WS_MINIMIZE) != 0, maximized = (w->style & WS_MAXIMIZE) != 0;
  auto grey = [&](WORD command, bool off) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (off ? MF_GRAYED : MF_ENABLED));
  };
  // A maximized window keeps Restore and Minimize enabled; a minimized one keeps Restore, Move and
  // Maximize.
  grey(SC_RESTORE, !minimized && !maximized);
  grey(SC_MOVE, maximized);
  grey(SC_SIZE, minimized || maximized);
  grey(SC_MINIMIZE, minimized);
  grey(SC_MAXIMIZE, maximized);
}

}  // namespace mrv::win
