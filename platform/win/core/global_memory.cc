/*
 * Keeps global memory blocks as byte vectors in a handle table, with a lock count that guards them
 * against resizing.
 */
#include "platform/win/core/global_memory.h"

#include <memory>

#include "platform/win/core/system.h"

namespace mrv::win {
namespace {

// More than a Windows 3.1 machine had; a request beyond it is a mistake, not a need.
constexpr DWORD kLargestBlock = 16u << 20;

GlobalBlock* find_block(HGLOBAL h) { return sys().globals().table.get(h); }

}  // namespace

// The flags are ignored; each block starts out zeroed.
HGLOBAL GlobalAlloc(UINT, DWORD size) {
  if (size > kLargestBlock) return {};
  auto block = std::make_unique<GlobalBlock>();
  block->bytes.assign(size, 0);
  return HGLOBAL(sys().globals().table.add(std::move(block)));
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD size, UINT) {
  GlobalBlock* b = find_block(h);
  // Resizing may move the bytes, which would leave a locked pointer dangling.
  if (!b || b->locks > 0 || size > kLargestBlock) return {};
  b->bytes.resize(size, 0);
  return h;
}

void* GlobalLock(HGLOBAL h) {
  GlobalBlock* b = find_block(h);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
  GlobalBlock* b = find_block(h);
  if (!b || b->locks == 0) return FALSE;
  // Locks nest: after two locks, the first unlock returns TRUE and the second FALSE.
  return --b->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  if (!sys().globals().table.remove(h)) return h;
  return {};
}

DWORD GlobalSize(HGLOBAL h) {
  GlobalBlock* b = find_block(h);
  return b ? static_cast<DWORD>(b->bytes.size()) : 0;
}

}  // namespace mrv::win
