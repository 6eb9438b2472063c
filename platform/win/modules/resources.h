// Loading a module's resources: finding one by type and name or number, loading it into a global block, and the
// loaders of strings and bitmaps (cursors and icons are in cursors.h, dialogs in dialog.h).
//
// A name is a text (compared without regard to case; "#23" means number 23) or a number made with
// MAKEINTRESOURCE. A resource compiled with both a name and a number answers to either.
#pragma once

#include "platform/win/core/global_memory.h"
#include "platform/win/res/resource_table.h"
#include "platform/win/core/types.h"

namespace mrv::win {

using HRSRC = Handle<struct ResourceTag>;

inline const LPCSTR RT_CURSOR = MAKEINTRESOURCE(kRtCursor);
inline const LPCSTR RT_BITMAP = MAKEINTRESOURCE(kRtBitmap);
inline const LPCSTR RT_ICON = MAKEINTRESOURCE(kRtIcon);
inline const LPCSTR RT_MENU = MAKEINTRESOURCE(kRtMenu);
inline const LPCSTR RT_DIALOG = MAKEINTRESOURCE(kRtDialog);
inline const LPCSTR RT_STRING = MAKEINTRESOURCE(kRtString);
inline const LPCSTR RT_ACCELERATOR = MAKEINTRESOURCE(kRtAccelerator);
inline const LPCSTR RT_RCDATA = MAKEINTRESOURCE(kRtRcData);
inline const LPCSTR RT_GROUP_CURSOR = MAKEINTRESOURCE(kRtGroupCursor);
inline const LPCSTR RT_GROUP_ICON = MAKEINTRESOURCE(kRtGroupIcon);

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);  // types by number only
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);          // a copy in a new global block
void* LockResource(HGLOBAL loaded);
BOOL FreeResource(HGLOBAL loaded);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);

// Copies string id (at most size - 1 characters) with a zero byte; the length copied, 0 for none.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);  // 0 when there is none or it is damaged

// Helpers for the layer's own code: the entry of that type and name in the module, nullptr for none.
const ResourceEntry* find_resource_entry(HINSTANCE instance, WORD type, LPCSTR name);
const ResourceEntry* find_resource_entry(HINSTANCE instance, WORD type, WORD id);

}  // namespace mrv::win
