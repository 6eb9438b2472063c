// Window classes: RegisterClass, GetClassInfo (for superclasses: a class that starts from another's procedure)
// and the class words, such as the class cursor that a view swaps while it drags.
//
// Class names are compared without regard to case. A class belongs to the instance that registered it unless it
// has CS_GLOBALCLASS; the layer's own classes (controls, dialogs) are global classes of instance 0.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/core/procs.h"
#include "platform/win/core/types.h"

namespace mrv::win {

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or a system colour index + 1
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
};

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
WORD GetClassWord(HWND hwnd, int index);
WORD SetClassWord(HWND hwnd, int index, WORD value);
LONG GetClassLong(HWND hwnd, int index);
LONG SetClassLong(HWND hwnd, int index, LONG value);

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc;
  int window_extra = 0;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
  std::string menu_name;  // the menu resource by name, or "" with menu_id
  WORD menu_id = 0;
  bool has_menu = false;
  std::vector<BYTE> extra;
  int windows = 0;  // windows of the class that exist; such a class cannot be unregistered
};

class ClassRegistry {
 public:
  // The instance's own class of that name, else a global one.
  WindowClass* find(HINSTANCE instance, std::string_view name) const;
  ATOM add(const WNDCLASS& wc);  // 0 when the name is taken for that instance
  bool remove(HINSTANCE instance, std::string_view name);

 private:
  std::vector<std::unique_ptr<WindowClass>> classes_;
  ATOM next_atom_ = 0xC000;
};

}  // namespace mrv::win
