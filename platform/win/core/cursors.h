// Cursors and icons: the stock ones by number (LoadCursor(NULL, IDC_ARROW)), those of a module's resources (the
// group is found by name, its first image decoded; a second load of the same resource gives the same handle),
// the current cursor (SetCursor), and the mouse position.
#pragma once

#include "platform/win/core/handle_table.h"
#include "platform/win/res/resource_table.h"
#include "platform/win/gdi/surface.h"
#include "platform/win/core/types.h"

namespace mrv::win {

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);  // 0 when the module has no such cursor
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);  // the previous one
HCURSOR GetCursor();
void GetCursorPos(POINT* pt);
void SetCursorPos(int x, int y);  // moves the pointer: the windows under it see a mouse move
// The display count, shown while 0 or above: the new count.
int ShowCursor(BOOL show);

struct CursorObject {
  WORD stock_id = 0;  // IDC_ / IDI_ number; 0 for one of a module
  bool icon = false;
  const ResourceEntry* source = nullptr;  // the group it was loaded from
  Surface image;  // the colours where the mask covers
  Surface mask;   // monochrome: black where the picture covers, white where the screen shows through
  POINT hotspot;
};

struct CursorTable {
  HandleTable<CursorObject> table;
  HCURSOR current;
  int show_count = 0;
};

// The stock number of a cursor (IDC_ARROW is 32512), 0 for none or one of a program.
WORD cursor_stock_id(HCURSOR cursor);
const CursorObject* find_cursor(WORD cursor_or_icon);

}  // namespace mrv::win
