/*
 * Gives functions 32-bit addresses and turns those back into functions to call. One table serves
 * the whole process: address_of enters a function on first use and returns the same address from
 * then on, and function_at checks address and type first. A mutex guards both, and entries are
 * never removed, so an address keeps its meaning.
 */
#include "platform/win/core/procs.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace mrv::win::procs {
namespace {

// High word of every procedure address, like the code selector of a far pointer.
constexpr WORD kCodeSelector = 0x00C7;

struct Entry {
  AnyFunction fn;
  std::type_index type;
};

struct Table {
  std::mutex mutex;
  std::vector<Entry> entries;
  std::map<AnyFunction, WORD> index_of;
};

// Built on first use, so procedures converted during static initialization find it ready.
Table& table() {
  static Table t;
  return t;
}

}  // namespace

DWORD address_of(AnyFunction fn, const std::type_info& type) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.index_of.find(fn);
  WORD offset;
  if (it != t.index_of.end()) {
    offset = it->second;
  } else {
    if (t.entries.size() >= 0xFFFF) throw std::length_error("too many procedures");
    t.entries.push_back({fn, std::type_index(type)});
    // Read after the push, so offsets start at 1: the first function gets 0x00C70001, and offset 0
    // stays invalid.
    offset = static_cast<WORD>(t.entries.size());
    t.index_of.emplace(fn, offset);
  }
  return static_cast<DWORD>(MAKELONG(offset, kCodeSelector));
}

AnyFunction function_at(DWORD address, const std::type_info& type) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  WORD offset = LOWORD(address);
  if (HIWORD(address) != kCodeSelector || offset == 0 || offset > t.entries.size())
    throw std::logic_error("call through an address that is no procedure");
  const Entry& e = t.entries[offset - 1];
  if (e.type != std::type_index(type)) throw std::logic_error("call through a procedure of another type");
  return e.fn;
}

}  // namespace mrv::win::procs

namespace mrv::win {

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Calling through a null procedure would throw in function_at.
  if (!proc) return 0;
  return proc(hwnd, message, wParam, lParam);
}

}  // namespace mrv::win
