// The resources of a program as the resource compiler embeds them: a table of entries, each a resource type (an
// RT_ number), its name and/or number, and its bytes in the binary form of Windows 3.1. A resource may carry both
// a name and a number, so that a dialog is found as "GiveMsgDlg" and as dialog 23.
#pragma once

#include <cstddef>

#include "platform/win/core/types.h"

namespace mrv::win {

// The resource types of Windows 3.1.
enum ResourceType : WORD {
  kRtCursor = 1,
  kRtBitmap = 2,
  kRtIcon = 3,
  kRtMenu = 4,
  kRtDialog = 5,
  kRtString = 6,
  kRtAccelerator = 9,
  kRtRcData = 10,
  kRtGroupCursor = 12,
  kRtGroupIcon = 14,
};

struct ResourceEntry {
  WORD type = 0;
  WORD id = 0;                 // 0: the resource has a name only
  const char* name = nullptr;  // nullptr: a number only; names are kept in capitals
  const BYTE* data = nullptr;
  std::size_t size = 0;
};

struct ResourceTable {
  const ResourceEntry* entries = nullptr;
  std::size_t count = 0;
};

}  // namespace mrv::win
