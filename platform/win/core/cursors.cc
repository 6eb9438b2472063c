/*
 * Cursors and icons share one handle table, told apart by the icon flag. A load first searches
 * that table and only adds an object when none fits, so repeated loads do not pile up. Stock ones
 * are kept as a bare number, while those of a module are decoded into an image and a mask. The
 * current cursor and the display count sit beside the table in the system, and the mouse position
 * belongs to the input state.
 */
#include "platform/win/core/cursors.h"

#include <algorithm>
#include <memory>

#include "platform/win/core/debug_journal.h"
#include "platform/win/core/input.h"
#include "platform/win/res/byte_writer.h"
#include "platform/win/res/picture_formats.h"
#include "platform/win/modules/resources.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win {
namespace {

WORD add_cursor(std::unique_ptr<CursorObject> c) { return sys().cursors().table.add(std::move(c)); }

// Takes numbers only; a text name gives 0. The kind is compared as well as the number, because
// IDC_ARROW and IDI_APPLICATION are both 32512.
WORD load_stock(bool icon, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return 0;
  WORD id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  CursorTable& t = sys().cursors();
  for (WORD h : t.table.handles()) {
    const CursorObject* c = t.table.get(h);
    if (c->stock_id == id && c->icon == icon) return h;
  }
  auto c = std::make_unique<CursorObject>();
  c->stock_id = id;
  c->icon = icon;
  return add_cursor(std::move(c));
}

// Null when the group is empty or its first image is absent. Damaged data may instead throw
// BadResource, which load catches.
std::unique_ptr<CursorObject> decode(bool icon, HINSTANCE instance, const ResourceEntry& group) {
  std::vector<GroupImage> images = decode_group(group.data, group.size, !icon);
  if (images.empty()) return nullptr;
  const ResourceEntry* e = find_resource_entry(instance, icon ? kRtIcon : kRtCursor, images.front().id);
  if (!e) return nullptr;
  auto c = std::make_unique<CursorObject>();
  c->icon = icon;
  // The address serves as the key for later loads, so the entry must stay where it is as long as
  // the cursor is in the table.
  c->source = &group;
  // Only a cursor image carries a hotspot; an icon keeps the default one.
  Picture p = icon ? decode_icon_image(e->data, e->size) : decode_cursor_image(e->data, e->size, &c->hotspot);
  c->image = Surface(p.width, p.height, false);
  c->mask = Surface(p.width, p.height, true);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      c->image.set_pixel(x, y, p.at(x, y));
      // The opaque flags lie row by row: at width 32, pixel (3, 2) is number 67.
      c->mask.set_pixel(x, y, p.opaque[static_cast<std::size_t>(y) * p.width + x] ? kBlack : kWhite);
    }
  }
  return c;
}

WORD load(bool icon, HINSTANCE instance, LPCSTR name) {
  if (!instance) return load_stock(icon, name);
  const ResourceEntry* group = find_resource_entry(instance, icon ? kRtGroupIcon : kRtGroupCursor, name);
  if (!group) {
    journal_missing_resource(icon ? "LoadIcon" : "LoadCursor", icon ? "icon" : "cursor", name);
    return 0;
  }
  CursorTable& t = sys().cursors();
  // Comparing the entry rather than the name finds the same object however it was named. Stock
  // objects have a null source and so never match.
  for (WORD h : t.table.handles())
    if (t.table.get(h)->source == group) return h;
  try {
    auto c = decode(icon, instance, *group);
    return c ? add_cursor(std::move(c)) : 0;
  } catch (const BadResource&) {
    return 0;
  }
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

// Sent as a mouse move event instead of just storing the point. On a screen 640 wide, x is held to
// 0 to 639.
void SetCursorPos(int x, int y) {
  InputEvent e;
  e.kind = InputEvent::Kind::kMouseMove;
  e.pt = {std::clamp(x, 0, GetSystemMetrics(SM_CXSCREEN) - 1), std::clamp(y, 0, GetSystemMetrics(SM_CYSCREEN) - 1)};
  deliver_input(e);
}

int ShowCursor(BOOL show) { return sys().cursors().show_count += show ? 1 : -1; }

// An icon gives 0 even if it is a stock one, and so does a handle the table does not know.
WORD cursor_stock_id(HCURSOR cursor) {
  const CursorObject* c = sys().cursors().table.get(cursor);
  return c && !c->icon ? c->stock_id : 0;
}

// The table keeps ownership; the pointer is only borrowed.
const CursorObject* find_cursor(WORD cursor_or_icon) { return sys().cursors().table.get(cursor_or_icon); }

}  // namespace mrv::win
