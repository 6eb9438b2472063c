/*
 * Collects what has to be redrawn in each window's update region, frame flag and erase flag, and
 * turns that into paint messages. Invalidation adds to this state and carries it down to the
 * children. window_to_paint finds the next window that waits, while UpdateWindow sends WM_PAINT at
 * once. BeginPaint takes the state over and clears it, which ends the wait, and EndPaint must
 * follow to release the device context.
 */
#include "platform/win/core/paint.h"

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

bool waits_for_paint(const Window& w) { return !w.update.empty() || w.frame_pending; }

// Searches depth first, a window before its children. A window that is hidden, outside or a
// minimized top-level one cuts off its whole subtree.
HWND first_waiting(HWND h) {
  Window* w = find_window(h);
  if (!w || !(w->style & WS_VISIBLE) || w->outside) return {};
  if (is_top_level(*w) && (w->style & WS_MINIMIZE)) return {};
  if (waits_for_paint(*w)) return h;
  for (HWND c : w->children)
    if (HWND found = first_waiting(c)) return found;
  return {};
}

// Only the size of the client rectangle counts: {4, 24, 104, 74} gives {0, 0, 100, 50}.
RECT client_area(const Window& w) { return {0, 0, rect_width(w.client), rect_height(w.client)}; }

RECT screen_client(HWND hwnd) {
  Window* w = find_window(hwnd);
  POINT o = client_origin(hwnd);
  return {o.x, o.y, o.x + rect_width(w->client), o.y + rect_height(w->client)};
}

void paint_tree_now(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || !shown_on_screen(hwnd)) return;
  if (waits_for_paint(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
  // The paint handlers may create or destroy windows, so the walk uses a snapshot, and each call
  // looks its window up again.
  for (HWND c : snapshot_children(hwnd)) paint_tree_now(c);
}

void erase_now(HWND hwnd, const Region& area) {
  HDC hdc = begin_paint_dc(hwnd, area);
  SendMessage(hwnd, WM_ERASEBKGND, hdc, 0);
  ReleaseDC(hwnd, hdc);
}

}  // namespace

HWND window_to_paint(HWND filter) {
  // With a filter only that window itself counts, not its children.
  if (filter) {
    Window* w = find_window(filter);
    return w && shown_on_screen(filter) && waits_for_paint(*w) ? filter : HWND{};
  }
  Window& desk = desktop_window();
  if (waits_for_paint(desk)) return desk.hwnd;
  for (HWND top : desk.children)
    if (HWND found = first_waiting(top)) return found;
  return {};
}

Region visible_region(HWND hwnd, bool client_only) {
  Window* w = find_window(hwnd);
  if (!w || !shown_on_screen(hwnd)) return {};
  // The desktop has no parent and is its own top level, with base (0, 0). For other windows
  // local() turns screen coordinates into those of the top-level buffer: with base (100, 50), the
  // point (130, 90) becomes (30, 40).
  HWND top = w->parent ? top_level_of(hwnd) : hwnd;
  POINT base = w->parent ? window_origin(top) : POINT{};
  auto local = [&](RECT screen) { return offset(screen, -base.x, -base.y); };
  Region r(local(client_only ? screen_client(hwnd) : screen_rect(*w)));
  // Climbs to the top-level window. The client area of each parent on the way cuts the region, and
  // so do the siblings of each ancestor that has WS_CLIPSIBLINGS.
  for (HWND cur = hwnd; cur != top;) {
    Window* c = find_window(cur);
    Window* p = find_window(c->parent);
    r = r & Region(local(screen_client(p->hwnd)));
    if (c->style & WS_CLIPSIBLINGS) {
      for (HWND s : p->children) {
        // Only siblings listed before the window cover it, so the order of the children list
        // decides who clips whom.
        if (s == cur) break;
        Window* sw = find_window(s);
        if (sw->style & WS_VISIBLE) r = r - Region(local(screen_rect(*sw)));
      }
    }
    cur = p->hwnd;
  }
  if (w->style & WS_CLIPCHILDREN) {
    for (HWND c : w->children) {
      Window* cw = find_window(c);
      bool icon = is_top_level(*cw) && (cw->style & WS_MINIMIZE);  // the desktop draws it itself
      if ((cw->style & WS_VISIBLE) && !icon) r = r - Region(local(screen_rect(*cw)));
    }
  }
  return r;
}

void invalidate_client(HWND hwnd, const Region& region, bool erase) {
  Window* w = find_window(hwnd);
  if (!w || !shown_on_screen(hwnd)) return;
  Region r = region & Region(client_area(*w));
  // Ends the recursion where nothing overlaps, and keeps the erase flag from being set without an
  // area to erase.
  if (r.empty()) return;
  w->update = w->update | r;
  // The flag is only raised here: a later call without erase does not take back an earlier
  // request.
  if (erase) w->erase_pending = true;
  if (w->style & WS_CLIPCHILDREN) return;
  for (HWND c : w->children) {
    Window* cw = find_window(c);
    if (!(cw->style & WS_VISIBLE) || !r.intersects(cw->rect)) continue;
    Region under = r & Region(cw->rect);
    // The frame is redrawn only if part of the area lies outside the child's client rectangle.
    // With client {11, 30, 59, 59}, the area {20, 40, 30, 50} leaves the frame alone and is passed
    // on as {9, 10, 19, 20}.
    if (!(under - Region(cw->client)).empty()) invalidate_frame(c);
    under.offset(-cw->client.left, -cw->client.top);
    invalidate_client(c, under, erase);
  }
}

void invalidate_all(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || !shown_on_screen(hwnd)) return;
  w->frame_pending = true;
  invalidate_client(hwnd, Region(client_area(*w)), true);
  // The children need a call of their own, since invalidate_client stops at WS_CLIPCHILDREN and
  // marks only the frames that the area touches.
  for (HWND c : w->children) invalidate_all(c);
}

void invalidate_frame(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (w && shown_on_screen(hwnd)) w->frame_pending = true;
}

void expose_in_parent(HWND parent, const RECT& rect) {
  Window* p = find_window(parent);
  if (!p) return;
  invalidate_client(parent, Region(rect), true);
  // Without WS_CLIPCHILDREN the call above has already reached the children; with it, they get
  // their share of the area below.
  if (!(p->style & WS_CLIPCHILDREN)) return;
  for (HWND c : p->children) {
    Window* cw = find_window(c);
    if (!(cw->style & WS_VISIBLE) || rect_empty(intersect(cw->rect, rect))) continue;
    Region under(intersect(cw->rect, rect));
    invalidate_frame(c);
    under.offset(-cw->client.left, -cw->client.top);
    invalidate_client(c, under, true);
  }
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  // No window means the desktop and all top-level windows, whole and with erasing, whatever rect
  // and erase say.
  if (!hwnd) {
    invalidate_all(GetDesktopWindow());
    for (HWND top : snapshot_children(GetDesktopWindow())) invalidate_all(top);
    return;
  }
  Window* w = find_window(hwnd);
  if (!w) return;
  invalidate_client(hwnd, Region(rect ? *rect : client_area(*w)), erase != 0);
}

void InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = find_window(hwnd);
  if (!w) return;
  Region* r = find_region(region);
  // A handle that find_region does not know stands for the whole client area.
  invalidate_client(hwnd, r ? *r : Region(client_area(*w)), erase != 0);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = find_window(hwnd);
  if (!w) return;
  // The frame flag is left alone, so a window whose frame is pending still waits for WM_PAINT.
  w->update = rect ? w->update - Region(*rect) : Region();
  if (w->update.empty()) w->erase_pending = false;
}

void ValidateRgn(HWND hwnd, HRGN region) {
  Window* w = find_window(hwnd);
  if (!w) return;
  Region* r = find_region(region);
  w->update = r ? w->update - *r : Region();
  if (w->update.empty()) w->erase_pending = false;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = find_window(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update.bounds();
  if (erase && w->erase_pending && !w->update.empty()) {
    // Cleared before the message goes out, so a later BeginPaint does not erase the same area
    // again.
    w->erase_pending = false;
    erase_now(hwnd, w->update);
  }
  // The erase handler may have destroyed the window or changed its update region, so both are
  // looked up afresh.
  return IsWindow(hwnd) && !find_window(hwnd)->update.empty();
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = find_window(hwnd);
  Region* r = find_region(region);
  if (!w || !r) return ERROR;
  *r = w->update;
  // Called for its erasing alone, after the copy, so the caller gets the region as it was before
  // any handler ran.
  GetUpdateRect(hwnd, nullptr, erase);
  return r->kind();
}

void UpdateWindow(HWND hwnd) { paint_tree_now(hwnd); }

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  *ps = PAINTSTRUCT{};
  Window* w = find_window(hwnd);
  if (!w) return {};
  if (w->frame_pending) {
    // Cleared before sending, so a frame invalidated while WM_NCPAINT is handled is kept for the
    // next paint.
    w->frame_pending = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = find_window(hwnd))) return {};
  }
  // Taken out before erasing and drawing: whatever is invalidated meanwhile goes into the fresh
  // region and leads to another WM_PAINT.
  Region update = std::move(w->update);
  w->update = Region();
  bool erase = w->erase_pending;
  w->erase_pending = false;
  // The bounds have to be read before the region is moved into the device context.
  ps->rcPaint = update.bounds();
  ps->hdc = begin_paint_dc(hwnd, std::move(update));
  if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, ps->hdc, 0) == 0;
  return ps->hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) { ReleaseDC(hwnd, ps->hdc); }

}  // namespace mrv::win
