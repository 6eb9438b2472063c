// Global memory blocks (GlobalAlloc and its kin), the form in which Windows 3.1 hands out loaded resources and
// in which a program builds a dialog template at run time. A block is locked to reach its bytes; a locked block
// does not move, so it cannot be resized until it is unlocked.
#pragma once

#include <vector>

#include "platform/win/core/handle_table.h"
#include "platform/win/core/types.h"

namespace mrv::win {

using HGLOBAL = Handle<struct GlobalTag>;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DISCARDABLE = 0x0100;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, DWORD size);                   // 0 when it cannot be had
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD size, UINT flags);  // 0 when locked or too large; new bytes are zero
void* GlobalLock(HGLOBAL block);                               // nullptr for no block
BOOL GlobalUnlock(HGLOBAL block);                              // whether it is still locked
HGLOBAL GlobalFree(HGLOBAL block);                             // 0 when freed, else the block
DWORD GlobalSize(HGLOBAL block);

struct GlobalBlock {
  std::vector<BYTE> bytes;
  int locks = 0;
};

struct GlobalTable {
  HandleTable<GlobalBlock> table{32};
};

}  // namespace mrv::win
