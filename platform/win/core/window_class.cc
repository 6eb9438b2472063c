/*
 * Keeps the registered window classes and answers the calls that read or change them. Registration
 * copies the caller's WNDCLASS into a WindowClass owned by the registry in sys(), so the structure
 * and its strings need not outlive the call. The class word and class long functions reach the
 * same object from the other side, through the cls pointer of a window. A change made through one
 * window therefore shows at once for all windows of that class.
 */
#include "platform/win/core/window_class.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/win/core/icons.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts to unsigned char matter where char is signed: tolower is undefined for negative values
// other than EOF.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

WindowClass* class_of(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w ? w->cls : nullptr;
}

}  // namespace

// A private class of the instance wins at once, while a global one is only remembered until the
// whole list has been searched, so the order of registration does not matter. Returns nullptr when
// neither exists. The pointer survives later registrations, since the vector holds unique_ptrs,
// but not the removal of the class.
WindowClass* ClassRegistry::find(HINSTANCE instance, std::string_view name) const {
  WindowClass* global = nullptr;
  for (const auto& c : classes_) {
    if (!same_name(c->name, name)) continue;
    if (!(c->style & CS_GLOBALCLASS) && c->instance == instance) return c.get();
    if ((c->style & CS_GLOBALCLASS) && !global) global = c.get();
  }
  return global;
}

// Two classes of the same name can stand side by side only if both are private and their instances
// differ. For example, with "View" registered privately by instance 1, instance 2 may add its own
// private "View", but a global "view" is refused for everyone.
ATOM ClassRegistry::add(const WNDCLASS& wc) {
  if (!wc.lpszClassName || !wc.lpfnWndProc) return 0;
  for (const auto& c : classes_) {
    bool clash = (c->style & CS_GLOBALCLASS) || (wc.style & CS_GLOBALCLASS) || c->instance == wc.hInstance;
    if (clash && same_name(c->name, wc.lpszClassName)) return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = wc.lpszClassName;
  c->atom = next_atom_++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->window_extra = std::max(wc.cbWndExtra, 0);
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  c->has_menu = wc.lpszMenuName != nullptr;
  // The menu name may be a small integer packed into the pointer. That has to be tested before the
  // string branch, which would otherwise read memory at that number.
  if (c->has_menu && IS_INTRESOURCE(wc.lpszMenuName))
    c->menu_id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(wc.lpszMenuName));
  else if (c->has_menu)
    c->menu_name = wc.lpszMenuName;
  c->extra.assign(static_cast<std::size_t>(std::max(wc.cbClsExtra, 0)), 0);
  ATOM atom = c->atom;
  classes_.push_back(std::move(c));
  return atom;
}

// Windows point at their class through cls, so a class whose window count is above zero stays and
// the call answers false.
bool ClassRegistry::remove(HINSTANCE instance, std::string_view name) {
  auto it = std::find_if(classes_.begin(), classes_.end(), [&](const auto& c) {
    return same_name(c->name, name) && (c->instance == instance || (c->style & CS_GLOBALCLASS));
  });
  if (it == classes_.end() || (*it)->windows > 0) return false;
  classes_.erase(it);
  return true;
}

ATOM RegisterClass(const WNDCLASS* wc) { return sys().classes().add(*wc); }

BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance) { return sys().classes().remove(instance, class_name); }

// The name and string menu name handed out point into the registered class, so they are valid only
// until it is unregistered; a caller that keeps them longer must copy them.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, WNDCLASS* wc) {
  const WindowClass* c = sys().classes().find(instance, class_name);
  if (!c) return FALSE;
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = static_cast<int>(c->extra.size());
  wc->cbWndExtra = c->window_extra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = !c->has_menu ? nullptr : c->menu_name.empty() ? MAKEINTRESOURCE(c->menu_id) : c->menu_name.c_str();
  wc->lpszClassName = c->name.c_str();
  return TRUE;
}

// Cuts the name to fit and always ends it with a zero: with size 5, "Button" becomes "Butt" and
// the answer is 4. The buffer is left untouched when the window is unknown or size is not
// positive.
int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  Window* w = find_window(hwnd);
  if (!w || size <= 0) return 0;
  std::string name = class_name_of(*w);
  std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

WORD GetClassWord(HWND hwnd, int index) {
  WindowClass* c = class_of(hwnd);
  if (!c) return 0;
  switch (index) {
    case GCW_HBRBACKGROUND: return c->background;
    case GCW_HCURSOR: return c->cursor;
    case GCW_HICON: return c->icon;
    case GCW_HMODULE: return c->instance;
    case GCW_CBWNDEXTRA: return static_cast<WORD>(c->window_extra);
    case GCW_CBCLSEXTRA: return static_cast<WORD>(c->extra.size());
    case GCW_STYLE: return c->style;
    case GCW_ATOM: return c->atom;
  }
  // Other indexes are byte offsets into the extra bytes, and both bytes of the word must lie
  // inside: with 4 extra bytes the last valid index is 2. The low byte comes first, so 0x34 0x12
  // reads as 0x1234.
  if (index < 0 || static_cast<std::size_t>(index + 2) > c->extra.size()) return 0;
  return static_cast<WORD>(c->extra[index] | (c->extra[index + 1] << 8));
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
  WindowClass* c = class_of(hwnd);
  if (!c) return 0;
  // Read before the switch overwrites it, as the caller gets the previous value back.
  WORD old = GetClassWord(hwnd, index);
  switch (index) {
    case GCW_HBRBACKGROUND: c->background = HBRUSH(value); break;
    case GCW_HCURSOR: c->cursor = HCURSOR(value); break;
    case GCW_HICON:
      c->icon = HICON(value);
      for (HWND top : snapshot_children(GetDesktopWindow()))  // icons of the class show the new one
        if (Window* w = find_window(top); w && w->cls == c && (w->style & WS_MINIMIZE)) refresh_icon_area(top);
      break;
    case GCW_STYLE: c->style = value; break;
    default:
      if (index >= 0 && static_cast<std::size_t>(index + 2) <= c->extra.size()) {
        c->extra[index] = LOBYTE(value);
        c->extra[index + 1] = HIBYTE(value);
      }
  }
  return old;
}

LONG GetClassLong(HWND hwnd, int index) {
  WindowClass* c = class_of(hwnd);
  if (!c) return 0;
  if (index == GCL_WNDPROC) return static_cast<LONG>(c->proc);
  if (index < 0) return 0;
  // Two class words make the long, the low word at index and the high word two bytes on, so four
  // extra bytes starting at index are needed for a full value.
  return MAKELONG(GetClassWord(hwnd, index), GetClassWord(hwnd, index + 2));
}

LONG SetClassLong(HWND hwnd, int index, LONG value) {
  WindowClass* c = class_of(hwnd);
  if (!c) return 0;
  LONG old = GetClassLong(hwnd, index);
  if (index == GCL_WNDPROC) {
    // Changes the class alone; the proc field of windows that already exist is not touched here.
    c->proc = WNDPROC(value);
  } else if (index >= 0) {
    SetClassWord(hwnd, index, LOWORD(static_cast<DWORD>(value)));
    SetClassWord(hwnd, index + 2, HIWORD(static_cast<DWORD>(value)));
  }
  return old;
}

}  // namespace mrv::win
