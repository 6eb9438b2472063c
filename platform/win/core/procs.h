// Procedure addresses: window procedures, timer and enumeration callbacks as 32-bit values.
//
// Win16 keeps a window procedure in a LONG (SetWindowLong(GWL_WNDPROC)) and a timer procedure in the lParam of
// WM_TIMER. A C++ function pointer does not fit in 32 bits, so each function gets an address from a process-wide
// table the first time it is used as a procedure; the address converts to and from LONG like a far pointer, and
// calling through it checks that it names a function of the expected type.
#pragma once

#include <concepts>
#include <cstddef>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/win/core/types.h"

namespace mrv::win {

namespace procs {
using AnyFunction = void (*)();
DWORD address_of(AnyFunction fn, const std::type_info& type);
AnyFunction function_at(DWORD address, const std::type_info& type);  // throws std::logic_error on a bad address
}  // namespace procs

template <class Fn>
class Proc {
 public:
  constexpr Proc() = default;
  constexpr Proc(std::nullptr_t) {}  // NOLINT
  Proc(Fn fn)  // NOLINT: wc.lpfnWndProc = WndProc
      : address_(fn ? procs::address_of(reinterpret_cast<procs::AnyFunction>(fn), typeid(Fn)) : 0) {}
  template <class F>
    requires(std::is_convertible_v<F, Fn> && !std::is_same_v<std::decay_t<F>, Fn> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t> && !std::is_integral_v<std::decay_t<F>>)
  Proc(F f) : Proc(static_cast<Fn>(f)) {}  // NOLINT: a lambda without captures
  explicit Proc(LONG address) : address_(static_cast<DWORD>(address)) {}

  explicit operator LONG() const { return static_cast<LONG>(address_); }
  explicit operator bool() const { return address_ != 0; }
  friend bool operator==(Proc, Proc) = default;

  Fn function() const { return reinterpret_cast<Fn>(procs::function_at(address_, typeid(Fn))); }
  template <class... Args>
  auto operator()(Args&&... args) const {
    return function()(std::forward<Args>(args)...);
  }

 private:
  DWORD address_ = 0;
};

using WNDPROC = Proc<LRESULT (*)(HWND, UINT, WPARAM, LPARAM)>;
using TIMERPROC = Proc<void (*)(HWND, UINT, UINT, DWORD)>;
using WNDENUMPROC = Proc<BOOL (*)(HWND, LPARAM)>;

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace mrv::win
