/*
 * Keeps the table of live pointer references: add hands out a 16-bit number, remove ends its life,
 * and resolve returns the pointer only if number, type and constness fit.
 */
#include "platform/win/core/param_ref.h"

#include <memory>
#include <stdexcept>

namespace mrv::win {

WORD ParamRegistry::add(const void* pointer, const std::type_info& type, bool is_const) {
  WORD ref = entries_.add(std::make_unique<Entry>(Entry{pointer, std::type_index(type), is_const}));
  // Returning 0 would read as a null pointer at the receiver.
  if (ref == 0) throw std::length_error("too many pointers in message parameters at once");
  return ref;
}

void ParamRegistry::remove(WORD ref) { entries_.remove(ref); }

const void* ParamRegistry::resolve(DWORD value, const std::type_info& type, bool want_const) const {
  // References fit in the low word, so 0x10005 is refused even while 5 is live.
  const Entry* e = HIWORD(value) == 0 ? entries_.get(LOWORD(value)) : nullptr;
  if (!e) throw std::logic_error("a message parameter is no live pointer reference");
  if (e->type != std::type_index(type)) throw std::logic_error("a pointer reference of another type");
  if (e->is_const && !want_const) throw std::logic_error("a pointer to constant data used for writing");
  return e->pointer;
}

}  // namespace mrv::win
