// The window tree: creation and destruction, parents, owners and z-order, window words and text, coordinates,
// and finding windows by name or by point.
//
// The desktop window is the root; top-level windows are its children (GetParent still answers with the owner,
// as in Windows 3.1). Each top-level window has a back buffer of its own, into which it and its children draw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/core/handle_table.h"
#include "platform/win/core/procs.h"
#include "platform/win/gdi/region.h"
#include "platform/win/gdi/surface.h"
#include "platform/win/core/types.h"

namespace mrv::win {

struct WindowClass;

HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu_or_id, HINSTANCE instance, LPARAM param);
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPARAM param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);  // the parent of a child window, the owner of any other
HWND SetParent(HWND child, HWND parent);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND parent);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

HWND FindWindow(LPCSTR class_name, LPCSTR title);  // top-level windows; nullptr matches any
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
// The window the user works in on the whole desktop: another program's active window while that program has
// the input focus (a test's outside window made active), else this program's active window.
HWND desktop_active_window();
// The process whose window it is: this program's, another program's (through the desktop registry or as a
// test's outside window says); 0 for no window.
int window_process(HWND hwnd);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);

WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);

void GetClientRect(HWND hwnd, RECT* rect);
void GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
void ClientToScreen(HWND hwnd, POINT* pt);
void ScreenToClient(HWND hwnd, POINT* pt);
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// A scroll bar's range and position; while its thumb is dragged, where the thumb is drawn.
struct ScrollBarState {
  int min = 0;
  int max = 100;
  int pos = 0;
  bool tracking = false;
  int track_pos = 0;
};

struct Window {
  HWND hwnd;
  WindowClass* cls = nullptr;
  WNDPROC proc;
  HINSTANCE instance;
  HWND parent;  // the desktop for a top-level window; none for the desktop itself
  HWND owner;
  std::vector<HWND> children;  // z-order, topmost first
  DWORD style = 0;
  DWORD ex_style = 0;
  WORD id = 0;
  HMENU menu;
  std::string text;
  RECT rect;          // window rectangle in the parent's client coordinates (the screen for a top-level window)
  RECT client;        // client rectangle, same coordinates
  RECT restore_rect;  // the normal rectangle while minimized or maximized
  bool restore_maximized = false;  // minimized from maximized: SW_RESTORE maximizes it again
  std::vector<BYTE> extra;
  Region update;  // client coordinates
  bool erase_pending = false;
  bool frame_pending = false;  // the non-client area waits for WM_NCPAINT
  bool frame_active = false;   // as WM_NCACTIVATE last set it
  bool destroying = false;
  bool outside = false;              // a window of another program: what it is sent goes to the host
  std::string outside_class;         // the class name of such a window
  int outside_pid = 0;               // and its program's process, when the test names one
  bool outside_active = false;       // the user works in it (a test's outside window)
  std::unique_ptr<Surface> surface;  // top-level windows and the desktop
  ScrollBarState bars[2];            // the window's own horizontal and vertical bars
  std::shared_ptr<void> control_data;  // a control's state beyond its window words (lists, combo boxes)
};

struct WindowTree {
  HandleTable<Window> table{32};
  HWND desktop;
  HWND focus;
  HWND active;
  HWND capture;
  int default_placements = 0;
};

// Helpers for the layer's own code.
Window* find_window(HWND hwnd);  // nullptr for a stale or foreign handle
Window& desktop_window();
bool is_top_level(const Window& w);
HWND top_level_of(HWND hwnd);  // the window itself for a top-level window
POINT client_origin(HWND hwnd);  // on the screen
POINT window_origin(HWND hwnd);  // on the screen
RECT screen_rect(const Window& w);
std::string class_name_of(const Window& w);
bool shown_on_screen(HWND hwnd);  // it and all its parents visible, and its top-level window not minimized
// The screen as the user sees it: the desktop with the back buffers of the top-level windows shown, in z-order.
Surface composed_screen();
std::vector<HWND> snapshot_children(HWND parent);
// The window that the mouse at that screen point is over, with its WM_NCHITTEST answer (windows that answer
// HTTRANSPARENT are passed through); the desktop when there is none.
HWND hit_window(POINT screen, LRESULT* hit);
// A window of another program that the driver stands in for; messages to it go to the host.
HWND create_outside_window(LPCSTR class_name, LPCSTR title, int pid = 0);
void remove_outside_window(HWND hwnd);

}  // namespace mrv::win
