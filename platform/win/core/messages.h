// Window message numbers of Windows 3.1, and the structures that their parameters point to.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

// The numbers are those of the Windows API and must not be changed; some blocks are also used as
// ranges, so their order matters as well.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
// The answer does not count the terminating null, so a buffer for WM_GETTEXT needs one byte more.
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
// Belongs to no window: a loop has to recognise it itself, and wParam carries the exit code.
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_QUERYOPEN = 0x0013;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
// One message for all kinds of control, told apart by the CTLCOLOR_ values in the high word of
// lParam; Win32 has a separate message for each kind.
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_WININICHANGE = 0x001A;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_TIMECHANGE = 0x001E;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_PAINTICON = 0x0026;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
inline constexpr UINT WM_CHARTOITEM = 0x002F;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_COMPAREITEM = 0x0039;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
// The mouse messages of the frame run parallel to the client ones, 0x0160 lower: WM_NCLBUTTONDOWN
// 0x00A1 + 0x0160 = 0x0201, WM_LBUTTONDOWN.
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
// A bound for filters, equal to WM_KEYDOWN. The other bound, WM_KEYLAST, lies one past the last
// key message listed.
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
// A system key message is the plain one plus 4, for example WM_CHAR 0x0102 + 4 = 0x0106,
// WM_SYSCHAR.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_SYSDEADCHAR = 0x0107;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// wParam is the timer's id; lParam is its procedure, or 0 when the window handles the message.
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
// The range up to WM_MOUSELAST covers client messages only; a filter with it does not let the
// frame's messages at 0x00A0 through.
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
// Each button has three numbers, for down, up and double-click. With the buttons counted 0 left, 1
// right, 2 middle, the press is 0x0201 + 3 * button, so the middle one is 0x0207.
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSELAST = 0x0209;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
// Numbers from here up are private to a window class, so the same number may mean different things
// to two windows.
inline constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE wParam
inline constexpr WORD WA_INACTIVE = 0;
// Both active values are nonzero, so a test against WA_INACTIVE covers activation by click and by
// other means.
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// WM_SIZE wParam
inline constexpr WORD SIZE_RESTORED = 0;
inline constexpr WORD SIZE_MINIMIZED = 1;
inline constexpr WORD SIZE_MAXIMIZED = 2;

// WM_MOUSEACTIVATE results
inline constexpr LRESULT MA_ACTIVATE = 1;
// The window becomes active but the click that caused it is discarded; MA_ACTIVATE lets the click
// through as well.
inline constexpr LRESULT MA_ACTIVATEANDEAT = 2;
inline constexpr LRESULT MA_NOACTIVATE = 3;
inline constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// WM_NCHITTEST results
inline constexpr LRESULT HTERROR = -2;
// Negative, so a hit-test result has to stay signed. It means that the search should go on with a
// window underneath.
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTGROWBOX = 4;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTREDUCE = 8;
inline constexpr LRESULT HTZOOM = 9;
// The eight sizing edges and corners are consecutive, 10 to 17, so a range test finds them;
// HTBORDER, the edge of a window that cannot be sized, lies outside.
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr LRESULT HTBORDER = 18;

// WM_SYSCOMMAND wParam
inline constexpr WORD SC_SIZE = 0xF000;
// The system uses the low four bits of a command itself, so mask before comparing: 0xF012 & 0xFFF0
// = 0xF010, SC_MOVE.
inline constexpr WORD SC_MOVE = 0xF010;
inline constexpr WORD SC_MINIMIZE = 0xF020;
inline constexpr WORD SC_MAXIMIZE = 0xF030;
inline constexpr WORD SC_NEXTWINDOW = 0xF040;
inline constexpr WORD SC_PREVWINDOW = 0xF050;
inline constexpr WORD SC_CLOSE = 0xF060;
inline constexpr WORD SC_KEYMENU = 0xF100;
inline constexpr WORD SC_RESTORE = 0xF120;

// Mouse message wParam
inline constexpr WORD MK_LBUTTON = 0x0001;
inline constexpr WORD MK_RBUTTON = 0x0002;
inline constexpr WORD MK_SHIFT = 0x0004;
inline constexpr WORD MK_CONTROL = 0x0008;
inline constexpr WORD MK_MBUTTON = 0x0010;

// WM_CTLCOLOR high word of lParam
inline constexpr WORD CTLCOLOR_MSGBOX = 0;
inline constexpr WORD CTLCOLOR_EDIT = 1;
inline constexpr WORD CTLCOLOR_LISTBOX = 2;
inline constexpr WORD CTLCOLOR_BTN = 3;
inline constexpr WORD CTLCOLOR_DLG = 4;
inline constexpr WORD CTLCOLOR_SCROLLBAR = 5;
inline constexpr WORD CTLCOLOR_STATIC = 6;

// WM_ENTERIDLE wParam
inline constexpr WORD MSGF_DIALOGBOX = 0;
inline constexpr WORD MSGF_MENU = 2;

// What WM_NCCREATE and WM_CREATE point to in lParam. Height comes before width and y before x,
// which matters when it is filled by position: a window 200 wide and 100 high has cy = 100
// followed by cx = 200.
struct CREATESTRUCT {
  // Carries the last argument of CreateWindow to the window procedure.
  LPARAM lpCreateParams = 0;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  // The names are borrowed pointers; a receiver that needs the text after the message has to copy
  // it.
  LPCSTR lpszName = nullptr;
  LPCSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// For WM_GETMINMAXINFO: the receiver changes only the limits it cares about, so the sender has to
// fill in defaults first. The maximum size and position apply to the maximized window, the track
// sizes to sizing by the user.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// In WM_WINDOWPOSCHANGING the receiver may still alter the fields; in WM_WINDOWPOSCHANGED they
// report what was done.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  // The SWP_ bits tell which fields count: with SWP_NOSIZE, for example, cx and cy are to be
  // ignored.
  UINT flags = 0;
};

}  // namespace mrv::win
