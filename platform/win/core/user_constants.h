// Constants of the window manager (USER) of Windows 3.1: styles, show and position commands, window and class
// words, system metrics and colours, virtual keys, message retrieval flags.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

// Window styles
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// This is the top bit, so the signed LONG that GetWindowLong returns for a popup's style is
// negative.
inline constexpr DWORD WS_POPUP = 0x80000000;
// Decides how CreateWindowEx reads its menu argument (control id or menu) and whether GetParent
// answers with the parent or the owner.
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
// The window's own bit only; a window with it set is still unseen while an ancestor lacks it.
inline constexpr DWORD WS_VISIBLE = 0x10000000;
// The hit test passes over a disabled child, so its parent gets the click.
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. A test for a caption must compare (style & WS_CAPTION) ==
// WS_CAPTION, because a plain border already makes the AND nonzero.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
// Has the same bit as WS_MINIMIZEBOX, and WS_TABSTOP the same as WS_MAXIMIZEBOX. The first pair
// has meaning for controls in a dialog, the second for windows with a caption.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000. WS_OVERLAPPED is zero and adds nothing, so an overlapped window is known by
// the absence of WS_POPUP and WS_CHILD.
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
// Keeps both WM_PARENTNOTIFY messages, at creation and at destruction, from reaching the parent.
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;

// The lowest signed 16-bit value. CreateWindowEx looks for it in x and in width only: x then
// decides y too, and width decides height.
inline constexpr int CW_USEDEFAULT = -32768;

// Class styles
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// ShowWindow
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
// The same command as SW_SHOWNORMAL, as SW_MAXIMIZE is the same as SW_SHOWMAXIMIZED; a switch
// can't have a case for both names.
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos
inline constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch a part of the call off, so the matching arguments are ignored and can be
// passed as 0.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
// Another name for SWP_FRAMECHANGED.
inline constexpr UINT SWP_DRAWFRAME = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
// Equal to the null handle, so a null "insert after" argument means the front.
inline const HWND HWND_TOP{0};
inline const HWND HWND_BOTTOM{1};
inline const HWND HWND_BROADCAST{0xFFFF};
// Equal to HWND_BROADCAST; the function that receives the value decides which is meant. It is -1
// in 16 bits, and HWND_NOTOPMOST is -2.
inline const HWND HWND_TOPMOST{0xFFFF};  // SetWindowPos: above every window that is not always on top
inline const HWND HWND_NOTOPMOST{0xFFFE};

// GetWindow
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
// Next means further back, since sibling lists run from front to back.
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// Window words and longs
inline constexpr int GWL_WNDPROC = -4;
// Negative indexes name built-in fields; from 0 upwards an index is a byte offset into the
// window's extra bytes.
inline constexpr int GWW_HINSTANCE = -6;
// Reads as GetParent does, so a window without WS_CHILD gives its owner here.
inline constexpr int GWW_HWNDPARENT = -8;
// The one built-in word that SetWindowWord changes.
inline constexpr int GWW_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;

// Class words and longs
inline constexpr int GCL_MENUNAME = -8;
inline constexpr int GCW_HBRBACKGROUND = -10;
// Class indexes reuse the numbers of window indexes: -12 is also GWW_ID. A GCW_ or GCL_ value
// passed to a window function picks a different field without any error.
inline constexpr int GCW_HCURSOR = -12;
inline constexpr int GCW_HICON = -14;
inline constexpr int GCW_HMODULE = -16;
inline constexpr int GCW_CBWNDEXTRA = -18;
inline constexpr int GCW_CBCLSEXTRA = -20;
inline constexpr int GCL_WNDPROC = -24;
inline constexpr int GCW_STYLE = -26;
inline constexpr int GCW_ATOM = -32;

// GetSystemMetrics
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CYKANJIWINDOW = 18;
inline constexpr int SM_MOUSEPRESENT = 19;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_DEBUG = 22;
inline constexpr int SM_SWAPBUTTON = 23;
// The numbering jumps from 23 to 28, so the metrics are not a gapless range.
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXICONSPACING = 38;
inline constexpr int SM_CYICONSPACING = 39;
inline constexpr int SM_MENUDROPALIGNMENT = 40;
inline constexpr int SM_PENWINDOWS = 41;
inline constexpr int SM_DBCSENABLED = 42;
// One more than the highest index above, 42.
inline constexpr int SM_CMETRICS = 43;

// GetSysColor
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
// One more than the highest colour index, 20; a table indexed by COLOR_ values needs this many
// entries.
inline constexpr int kSysColorCount = 21;

// PeekMessage
inline constexpr UINT PM_NOREMOVE = 0x0000;
// A flag to be tested with &, since PM_NOYIELD can be combined with it.
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Virtual keys
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_CANCEL = 0x03;
// The mouse buttons are not consecutive: 0x03 between them is VK_CANCEL, the Ctrl+Break key.
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_CLEAR = 0x0C;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
// The Alt key.
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down. From here the codes coincide with ASCII punctuation (VK_LEFT is
// '%', VK_DELETE is '.'), so a virtual key must not be taken for a character.
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_SELECT = 0x29;
inline constexpr UINT VK_PRINT = 0x2A;
inline constexpr UINT VK_EXECUTE = 0x2B;
// The Print Screen key.
inline constexpr UINT VK_SNAPSHOT = 0x2C;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their own virtual keys.
inline constexpr UINT VK_NUMPAD0 = 0x60;
// The keypad digits are consecutive, so digit n is VK_NUMPAD0 + n: 5 is 0x65.
inline constexpr UINT VK_NUMPAD9 = 0x69;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SEPARATOR = 0x6C;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
// Function key n is VK_F1 + n - 1, so F5 is 0x74. These codes are also the ASCII codes of 'p' to
// '{'.
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F5 = 0x74;
inline constexpr UINT VK_F6 = 0x75;
inline constexpr UINT VK_F7 = 0x76;
inline constexpr UINT VK_F8 = 0x77;
inline constexpr UINT VK_F9 = 0x78;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F11 = 0x7A;
inline constexpr UINT VK_F12 = 0x7B;
inline constexpr UINT VK_NUMLOCK = 0x90;
inline constexpr UINT VK_SCROLL = 0x91;
// The US keyboard's punctuation keys.
inline constexpr UINT VK_OEM_1 = 0xBA;       // ; :
// Named by position and not by character: the code is the same with or without Shift, and differs
// from the ASCII code of either sign.
inline constexpr UINT VK_OEM_PLUS = 0xBB;    // = +
inline constexpr UINT VK_OEM_COMMA = 0xBC;   // , <
inline constexpr UINT VK_OEM_MINUS = 0xBD;   // - _
inline constexpr UINT VK_OEM_PERIOD = 0xBE;  // . >
inline constexpr UINT VK_OEM_2 = 0xBF;       // / ?
inline constexpr UINT VK_OEM_3 = 0xC0;       // ` ~
inline constexpr UINT VK_OEM_4 = 0xDB;       // [ {
inline constexpr UINT VK_OEM_5 = 0xDC;       // \ |
inline constexpr UINT VK_OEM_6 = 0xDD;       // ] }
inline constexpr UINT VK_OEM_7 = 0xDE;       // ' "

// Stock cursors and icons (LoadCursor / LoadIcon with no instance)
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
// These pointers carry a resource number and point to no text; check IS_INTRESOURCE before reading
// one as a string.
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const LPCSTR IDC_SIZE = MAKEINTRESOURCE(32640);
inline const LPCSTR IDC_ICON = MAKEINTRESOURCE(32641);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
// The same number as IDC_ARROW. Cursors and icons are separate kinds of resource, so the loading
// function tells them apart.
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const LPCSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);

}  // namespace mrv::win
