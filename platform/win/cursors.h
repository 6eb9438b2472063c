// Cursors and icons: the stock ones by number (LoadCursor(NULL, IDC_ARROW)), the current cursor (SetCursor),
// and the mouse position. Loading them from a program's resources comes with the resources.
#pragma once

#include "platform/win/handle_table.h"
#include "platform/win/types.h"

namespace mrv::win {

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);  // with no instance, a stock cursor; else 0 for now
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);  // the previous one
HCURSOR GetCursor();
void GetCursorPos(POINT* pt);

struct CursorObject {
  WORD stock_id = 0;  // IDC_ / IDI_ number
  bool icon = false;
};

struct CursorTable {
  HandleTable<CursorObject> table;
  HCURSOR current;
};

// The stock number of a cursor (IDC_ARROW is 32512), 0 for none or one of a program.
WORD cursor_stock_id(HCURSOR cursor);

}  // namespace mrv::win
