/*
 * Matches keyboard messages against loaded accelerator tables and sends the command of the first
 * entry that fits. LoadAccelerators keeps a decoded table in the shared menu state under a handle,
 * and TranslateAccelerator looks it up there, then consults the window's menus before it sends
 * anything.
 */
#include "platform/win/menus/accelerators.h"

#include <cctype>
#include <memory>

#include "platform/win/core/input.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_table.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/focus.h"
#include "platform/win/res/accelerator_table.h"
#include "platform/win/res/byte_writer.h"
#include "platform/win/res/resource_table.h"
#include "platform/win/modules/resources.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

bool held(UINT vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool matches(const Accelerator& a, const MSG& m) {
  if (a.flags & FVIRTKEY) {
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    if (m.wParam != a.key) return false;
    // The modifiers must agree both ways: an entry for Ctrl+S does not match Ctrl+Shift+S, since
    // Shift is held but not in its flags.
    return held(VK_SHIFT) == ((a.flags & FSHIFT) != 0) && held(VK_CONTROL) == ((a.flags & FCONTROL) != 0) &&
           held(VK_MENU) == ((a.flags & FALT) != 0);
  }
  if (m.message != WM_CHAR && m.message != WM_SYSCHAR) return false;
  if ((m.message == WM_SYSCHAR) != ((a.flags & FALT) != 0)) return false;
  // With Alt the case is ignored; without it 'a' and 'A' are different keys.
  if (a.flags & FALT)
    return std::toupper(static_cast<unsigned char>(m.wParam)) == std::toupper(static_cast<unsigned char>(a.key));
  return m.wParam == a.key;
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  const ResourceEntry* e = find_resource_entry(instance, kRtAccelerator, name);
  if (!e) return {};
  try {
    auto table = std::make_unique<std::vector<Accelerator>>(decode_accelerators(e->data, e->size));
    return HACCEL(sys().menus().accelerators.add(std::move(table)));
  } catch (const BadResource&) {
    return {};
  }
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
  const std::vector<Accelerator>* entries = sys().menus().accelerators.get(table);
  if (!entries || !msg || !IsWindow(hwnd)) return 0;
  for (const Accelerator& a : *entries) {
    if (!matches(a, *msg)) continue;
    HMENU system = system_menu_of(hwnd);
    // The system menu is asked first, so a command found in both menus goes out as WM_SYSCOMMAND.
    bool in_system = system && find_menu_item(system, a.command, MF_BYCOMMAND);
    HMENU bar = GetMenu(hwnd);
    HMENU menu = in_system ? system : bar;
    if (menu && find_menu_item(menu, a.command, MF_BYCOMMAND) && !IsIconic(hwnd) && !GetCapture()) {
      // The owner may grey or enable items while handling this, so the state must be read
      // afterwards.
      SendMessage(hwnd, WM_INITMENU, menu, 0);
      UINT state = GetMenuState(menu, a.command, MF_BYCOMMAND);
      // 0xFFFF means the item has gone since the search; it has all the flag bits set and would
      // otherwise pass for greyed. A greyed item still returns 1, so the caller does not treat the
      // key as ordinary input.
      if (state != 0xFFFF && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    SendMessage(hwnd, in_system ? WM_SYSCOMMAND : WM_COMMAND, a.command, in_system ? 0 : MAKELONG(0, 1));
    return 1;
  }
  return 0;
}

}  // namespace mrv::win
