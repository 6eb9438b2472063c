// Window properties (SetProp, GetProp, RemoveProp): named handles that a program hangs on a window. Names
// compare without regard to case; an atom made with MAKEINTATOM names a property too. A window's properties go
// when the window is gone.
//
// An object property hangs one of the program's objects on a window, so that the window's procedure finds its
// own state from the window: the property holds a registered reference to the object (param_ref.h), resolved
// with its type checked. The reference stays registered until RemovePropObject, which the window's procedure
// calls at WM_NCDESTROY at the latest; the object must outlive it.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "platform/win/core/param_ref.h"
#include "platform/win/core/types.h"

namespace mrv::win {

BOOL SetProp(HWND hwnd, LPCSTR name, WORD value);  // FALSE for no window or no name
WORD GetProp(HWND hwnd, LPCSTR name);              // 0 for none
WORD RemoveProp(HWND hwnd, LPCSTR name);           // the value it had, 0 for none

void RemovePropObject(HWND hwnd, LPCSTR name);  // and its reference; nothing when there is none

// In place of the object the window held under that name, if any. FALSE (nothing hung) for no window or no name.
template <class T>
BOOL SetPropObject(HWND hwnd, LPCSTR name, T* object) {
  RemovePropObject(hwnd, name);
  if (!object) return FALSE;
  const WORD ref = current_params().add(object, typeid(std::remove_cv_t<T>), std::is_const_v<T>);
  if (SetProp(hwnd, name, ref)) return TRUE;
  current_params().remove(ref);
  return FALSE;
}

// The object the window holds under that name; nullptr for none. An object of another type is refused
// (std::logic_error), as ParamPtr refuses it.
template <class T>
T* GetPropObject(HWND hwnd, LPCSTR name) {
  return ParamPtr<T>(GetProp(hwnd, name));
}

}  // namespace mrv::win
