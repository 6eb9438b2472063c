// Menus: menu bars and pop-up menus as objects with handles, built from a menu resource or item by item, and
// changed while they are shown (enabled, greyed, checked, renamed, inserted, removed).
//
// An item is found by its command number (MF_BYCOMMAND, also inside the pop-ups below the menu, depth first) or
// by its position (MF_BYPOSITION). DeleteMenu destroys a pop-up it removes; RemoveMenu leaves it to the caller.
// A window's menu bar is destroyed with the window; the system menu is a copy of its own for each window that
// asks for it, so editing one window's system menu changes no other. A change to a shown bar appears at the
// next DrawMenuBar, as in Windows 3.1.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_CHANGE = 0x0080;
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_USECHECKBITMAPS = 0x0200;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_UNHILITE = 0x0000;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_SYSMENU = 0x2000;
inline constexpr UINT MF_HELP = 0x4000;
inline constexpr UINT MF_MOUSESELECT = 0x8000;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;

inline constexpr WORD SC_MOUSEMENU = 0xF090;
inline constexpr WORD SC_TASKLIST = 0xF130;

HMENU LoadMenu(HINSTANCE instance, LPCSTR name);  // 0 when the module has no such menu
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);  // with its pop-ups
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);   // 0 when the item there has no pop-up
HMENU GetSystemMenu(HWND hwnd, BOOL revert);  // revert: back to the standard one (and 0 is returned)
BOOL DrawMenuBar(HWND hwnd);

// The item argument is a command number, or a pop-up handle with MF_POPUP; text is ignored for a separator.
BOOL AppendMenu(HMENU menu, UINT flags, UINT item, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text);  // position 0xFFFF appends
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

// The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED; MF_CHECKED or MF_UNCHECKED), -1 for no such item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags; for a pop-up the count of its items in the high byte. -1 for no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);              // -1 for no menu
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFF for a pop-up or no item; 0 for a separator
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);

// Pictures shown beside an item instead of the check mark, one for each state (0: none in that state).
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
DWORD GetMenuCheckMarkDimensions();  // MAKELONG(width, height)

// Shows the pop-up at a screen point and tracks the mouse (with TPM_RIGHTBUTTON also the right button) and the
// keys until an item is chosen or the menu is dismissed. The choice is posted to the owner as WM_COMMAND, so it
// arrives after the call has returned.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* no_dismiss);

}  // namespace mrv::win
