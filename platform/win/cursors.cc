/*
 * Hands out handles for the stock cursors and icons, which share one table reached through sys()
 * and are made on first request, and keeps the handle of the current cursor.
 */
#include "platform/win/cursors.h"

#include <memory>

#include "platform/win/input.h"
#include "platform/win/system.h"

namespace mrv::win {
namespace {

WORD load(bool icon, HINSTANCE instance, LPCSTR name) {
  if (instance || !IS_INTRESOURCE(name)) return 0;
  WORD id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  CursorTable& t = sys().cursors();
  // Number and kind must both match for a handle to be reused: cursor 32512 and icon 32512 are two
  // entries.
  for (WORD h : t.table.handles()) {
    const CursorObject* c = t.table.get(h);
    if (c->stock_id == id && c->icon == icon) return h;
  }
  return t.table.add(std::make_unique<CursorObject>(CursorObject{id, icon}));
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) { return HCURSOR(load(false, instance, name)); }
HICON LoadIcon(HINSTANCE instance, LPCSTR name) { return HICON(load(true, instance, name)); }

HCURSOR SetCursor(HCURSOR cursor) {
  CursorTable& t = sys().cursors();
  HCURSOR old = t.current;
  t.current = cursor;
  return old;
}

HCURSOR GetCursor() { return sys().cursors().current; }

void GetCursorPos(POINT* pt) { *pt = sys().input().mouse; }

WORD cursor_stock_id(HCURSOR cursor) {
  const CursorObject* c = sys().cursors().table.get(cursor);
  // Icons live in the same table, so an icon's handle gives 0 here.
  return c && !c->icon ? c->stock_id : 0;
}

}  // namespace mrv::win
