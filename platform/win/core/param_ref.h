// Pointers in message parameters: a registered reference that stands for a pointer for as long as it lives.
//
// Win16 code passes pointers in lParam (a far pointer) and packs near pointers into a word beside another word
// (MAKELONG(code, near pointer)). Our pointers are wider than either, so the sender registers the pointer and
// passes the 16-bit reference instead; the receiver resolves it with the type it expects:
//
//   SendMessage(hwnd, WM_SETTEXT, 0, ParamRef(text));            // valid until the send returns
//   const char* text = ParamPtr<const char>(lParam);
//
// A reference of another type, a stale one or a number that was never one is refused (std::logic_error), so a
// mix-up fails loudly instead of writing through a wild pointer.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/win/core/handle_table.h"
#include "platform/win/core/types.h"

namespace mrv::win {

class ParamRegistry {
 public:
  WORD add(const void* pointer, const std::type_info& type, bool is_const);
  void remove(WORD ref);
  // Throws std::logic_error when the reference is not live or names another type (or a const object as non-const).
  const void* resolve(DWORD value, const std::type_info& type, bool want_const) const;

 private:
  struct Entry {
    const void* pointer;
    std::type_index type;
    bool is_const;
  };
  HandleTable<Entry> entries_;
};

ParamRegistry& current_params();  // of the current system

template <class T>
class ParamRef {
 public:
  explicit ParamRef(T* pointer)
      : ref_(pointer ? current_params().add(pointer, typeid(std::remove_cv_t<T>), std::is_const_v<T>) : 0) {}
  ~ParamRef() {
    if (ref_) current_params().remove(ref_);
  }
  ParamRef(const ParamRef&) = delete;
  ParamRef& operator=(const ParamRef&) = delete;

  operator WORD() const { return ref_; }  // NOLINT: the reference is the parameter

 private:
  WORD ref_;
};

// The pointer a parameter stands for; nullptr for 0.
template <class T>
T* ParamPtr(DWORD value) {
  if (value == 0) return nullptr;
  const void* p = current_params().resolve(value, typeid(std::remove_cv_t<T>), std::is_const_v<T>);
  return static_cast<T*>(const_cast<void*>(p));
}

}  // namespace mrv::win
