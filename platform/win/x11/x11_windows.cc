// The X windows of the top-level windows: made, placed, stacked, filled from the back buffers, and taken away.
#include <X11/Xatom.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/win/dialogs/dialog_proc.h"
#include "platform/win/core/focus.h"
#include "platform/win/core/icons.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/x11/x11_impl.h"
#include "platform/win/x11/x11_keys.h"

namespace mrv::win {
namespace {

// A pop-up menu or drop-down list: a captionless pop-up with an owner that is no dialog. It is shown
// override-redirect, outside the window manager's care, and holds the pointer while shown.
bool is_transient_popup(const Window& t) {
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set to count as a
  // caption: a menu with WS_POPUP, WS_BORDER and an owner passes, while WS_DLGFRAME alone is
  // turned away by the next test.
  if (!(t.style & WS_POPUP) || (t.style & WS_CAPTION) == WS_CAPTION || !t.owner) return false;
  if ((t.style & WS_DLGFRAME) || (t.ex_style & WS_EX_DLGMODALFRAME)) return false;
  return class_name_of(t) != kDialogClassName;
}

// Fits an 8-bit colour value to the bits of one mask: for 0xF800, five bits from bit 11, 255
// becomes 255 >> 3 = 31 and then 0xF800; a ten-bit mask widens it by two bits instead. An empty
// mask is caught first, as its shift would be the full width of the type.
unsigned long channel(unsigned long mask, unsigned value) {
  if (!mask) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  unsigned long v = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
  return (v << shift) & mask;
}

// A COLORREF holds red in its low byte and blue in its third, so 0x0000FF with a red mask of
// 0xFF0000 comes out as 0xFF0000.
unsigned long pixel_of(const Visual* v, COLORREF c) {
  return channel(v->red_mask, c & 0xFF) | channel(v->green_mask, (c >> 8) & 0xFF) | channel(v->blue_mask, (c >> 16) & 0xFF);
}

void free_image(X11State& x, XWindow& w) {
  if (!w.image) return;
  if (w.shm_used) {
    XShmDetach(x.display, &w.shm);
    XSync(x.display, False);
    shmdt(w.shm.shmaddr);
    // The pixels belong to the segment, not the heap, so the image must not hold them when it is
    // destroyed; a plain image keeps its pointer, and XDestroyImage frees the calloc memory with
    // it.
    w.image->data = nullptr;
  }
  XDestroyImage(w.image);
  w.image = nullptr;
  w.shm_used = false;
}

// Leaves w with a new image in shared memory where that works, else in heap memory. A failed
// attempt is undone first, so the fallback starts with no image and no segment left behind.
void make_image(X11State& x, XWindow& w, int width, int height) {
  free_image(x, w);
  if (x.shm) {
    w.image = XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, nullptr, &w.shm,
                              static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (w.image) {
      int id = shmget(IPC_PRIVATE, static_cast<std::size_t>(w.image->bytes_per_line) * height, IPC_CREAT | 0600);
      void* at = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (at != reinterpret_cast<void*>(-1)) {
        w.shm.shmid = id;
        w.shm.shmaddr = w.image->data = static_cast<char*>(at);
        w.shm.readOnly = False;
        bool attached = XShmAttach(x.display, &w.shm);
        // The attach must have reached the server before the segment is marked for removal;
        // marking it this early means it does not outlive the program after a crash.
        XSync(x.display, False);
        shmctl(id, IPC_RMID, nullptr);  // gone once both sides let go
        if (attached) {
          w.shm_used = true;
          return;
        }
        shmdt(at);
      } else if (id >= 0) {
        shmctl(id, IPC_RMID, nullptr);
      }
      w.image->data = nullptr;
      XDestroyImage(w.image);
      w.image = nullptr;
    }
  }
  w.image = XCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  w.image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(w.image->bytes_per_line), height));
}

void set_title(X11State& x, XWindow& w, const std::string& title) {
  w.title = title;
  XStoreName(x.display, w.xw, title.c_str());
  std::string utf8 = utf8_of_ansi(title);
  XChangeProperty(x.display, w.xw, x.net_wm_name, x.utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void create_xwindow(X11State& x, XWindow& w, const Window& t, const RECT& area) {
  XSetWindowAttributes a{};
  a.override_redirect = w.override_redirect ? True : False;
  // With no background the server leaves new areas unpainted instead of flashing a colour before
  // the pixels arrive.
  a.background_pixmap = None;
  a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                 KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
  w.xw = XCreateWindow(x.display, RootWindow(x.display, x.screen), area.left, area.top,
                       static_cast<unsigned>(rect_width(area)), static_cast<unsigned>(rect_height(area)), 0, x.depth,
                       InputOutput, x.visual, CWOverrideRedirect | CWBackPixmap | CWEventMask, &a);
  XSetWMProtocols(x.display, w.xw, &x.wm_delete, 1);
  // Property data of format 32 is passed as an array of long, also where long has 64 bits.
  long no_decorations[5] = {2, 0, 0, 0, 0};  // the hints say: decorations, and none of them
  XChangeProperty(x.display, w.xw, x.motif_hints, x.motif_hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(no_decorations), 5);
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | USSize | PSize;
  hints.x = area.left;
  hints.y = area.top;
  hints.width = rect_width(area);
  hints.height = rect_height(area);
  XSetWMNormalHints(x.display, w.xw, &hints);
  XClassHint cls{const_cast<char*>("marovane"), const_cast<char*>("Marovane")};
  XSetClassHint(x.display, w.xw, &cls);
  if (t.ex_style & WS_EX_TOPMOST)
    XChangeProperty(x.display, w.xw, x.net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&x.net_wm_above), 1);
  auto owner = x.windows.find(static_cast<WORD>(t.owner));
  // The owner's X window must exist already for this hint, which the bottom-up walk in
  // present_windows provides for.
  if (owner != x.windows.end() && owner->second.xw) XSetTransientForHint(x.display, w.xw, owner->second.xw);
  w.owner = t.owner;
  w.at = area;
  w.mapped = w.viewable = false;
  w.exposed = true;
  w.shown.clear();
  set_title(x, w, t.text);
  make_image(x, w, rect_width(area), rect_height(area));
}

// Rows [from, to) of the pixels the X window shows (the window's buffer, or for a minimized one the desktop
// where its icon is) into `shown`, a whole frame: the rows that differ from what it held, as a span.
Surface::RowSpan copy_rows(const Window& t, const RECT& area, bool minimized, int from, int to,
                           std::vector<COLORREF>& shown) {
  const int width = rect_width(area);
  const Surface& source = minimized ? *desktop_window().surface : *t.surface;
  const int dx = minimized ? area.left : 0, dy = minimized ? area.top : 0;
  // Starts inverted, which means empty. With rows 0 to 10 and changes in 3 and 7 it goes from {10,
  // 0} to {3, 4} and then {3, 8}; the unchanged rows between are put too.
  Surface::RowSpan differ{to, from};
  for (int y = from; y < to; ++y) {
    COLORREF* out = &shown[static_cast<std::size_t>(y) * width];
    bool changed = false;
    for (int xx = 0; xx < width; ++xx) {
      COLORREF c = source.pixel(xx + dx, y + dy);
      if (c == CLR_INVALID) c = kWhite;
      if (out[xx] != c) {
        out[xx] = c;
        changed = true;
      }
    }
    if (changed) differ = {std::min(differ.from, y), y + 1};
  }
  return differ;
}

// Rows [from, to) of the frame to the X window.
void put_rows(X11State& x, XWindow& w, int from, int to) {
  const int width = w.image->width;
  for (int y = from; y < to; ++y)
    for (int xx = 0; xx < width; ++xx)
      XPutPixel(w.image, xx, y, pixel_of(x.visual, w.shown[static_cast<std::size_t>(y) * width + xx]));
  GC gc = DefaultGC(x.display, x.screen);
  const auto rows = static_cast<unsigned>(to - from);
  // The server reads a shared image some time after the call, and no completion event is asked
  // for, hence the XSync near the end of present_windows.
  if (w.shm_used)
    XShmPutImage(x.display, w.xw, gc, w.image, 0, from, 0, from, static_cast<unsigned>(width), rows, False);
  else
    XPutImage(x.display, w.xw, gc, w.image, 0, from, 0, from, static_cast<unsigned>(width), rows);
}

OtherWindow published_form(const Window& t, bool has_focus) {
  OtherWindow o;
  o.hwnd = t.hwnd;
  o.class_name = class_name_of(t);
  o.title = t.text;
  o.pid = 0;
  o.visible = (t.style & WS_VISIBLE) != 0;
  o.minimized = (t.style & WS_MINIMIZE) != 0;
  o.topmost = (t.ex_style & WS_EX_TOPMOST) != 0;
  // GetActiveWindow alone is not enough: while has_focus is false, none of the program's windows
  // is published as active.
  o.active = has_focus && t.hwnd == GetActiveWindow();
  return o;
}

// Compares position by position, so a change of order alone counts as a difference. The pid is
// left out, as published_form sets it to 0 throughout.
bool same(const std::vector<OtherWindow>& a, const std::vector<OtherWindow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].hwnd != b[i].hwnd || a[i].class_name != b[i].class_name || a[i].title != b[i].title ||
        a[i].visible != b[i].visible || a[i].minimized != b[i].minimized || a[i].topmost != b[i].topmost ||
        a[i].active != b[i].active)
      return false;
  return true;
}

}  // namespace

// Leaves the map entry in place with xw 0, so present_windows can build a new X window in it or
// erase it.
void release_window(X11State& x, XWindow& w) {
  free_image(x, w);
  if (w.xw) XDestroyWindow(x.display, w.xw);
  w.xw = 0;
}

HWND window_of(const X11State& x, ::Window xw) {
  for (const auto& [h, w] : x.windows)
    if (w.xw == xw) return HWND(h);
  return {};
}

// Brings the X side in line with the program's windows in one pass: it drops those that are gone,
// updates the rest from the bottom up, and only then, with the full order known, sets stacking,
// pointer grab and focus and publishes the list.
void present_windows(X11State& x) {
  Window& desk = desktop_window();
  for (auto it = x.windows.begin(); it != x.windows.end();) {
    if (!find_window(HWND(it->first))) {
      release_window(x, it->second);
      it = x.windows.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<::Window> order;
  ::Window popup = 0;
  bool synced = false;
  // From the bottom up, so that an owner's X window is there before the transients it owns.
  const std::vector<HWND> tops(desk.children.rbegin(), desk.children.rend());
  for (HWND h : tops) {
    Window* t = find_window(h);
    if (!t || t->outside || !t->surface) continue;
    auto found = x.windows.find(static_cast<WORD>(h));
    if (!(t->style & WS_VISIBLE)) {
      if (found != x.windows.end() && found->second.mapped) {
        XUnmapWindow(x.display, found->second.xw);
        found->second.mapped = found->second.viewable = false;
      }
      continue;
    }
    bool minimized = (t->style & WS_MINIMIZE) != 0;
    RECT area = minimized ? icon_area(h) : t->rect;
    // X does not accept a window of zero width or height.
    if (rect_width(area) <= 0 || rect_height(area) <= 0) continue;
    bool override_redirect = !minimized && is_transient_popup(*t);
    XWindow& w = x.windows[static_cast<WORD>(h)];
    // A window whose pop-up state changed is made anew, since override-redirect is set only in
    // create_xwindow.
    if (w.xw && w.override_redirect != override_redirect) release_window(x, w);
    w.override_redirect = override_redirect;
    if (!w.xw) create_xwindow(x, w, *t, area);
    if (w.title != t->text) set_title(x, w, t->text);
    if (!EqualRect(&w.at, &area)) {
      XMoveResizeWindow(x.display, w.xw, area.left, area.top, static_cast<unsigned>(rect_width(area)),
                        static_cast<unsigned>(rect_height(area)));
      w.at = area;
      w.exposed = true;
    }
    // The image follows the window's size, also after a resize from outside (the X window already has it).
    if (!w.image || w.image->width != rect_width(area) || w.image->height != rect_height(area)) {
      make_image(x, w, rect_width(area), rect_height(area));
      w.exposed = true;
    }
    // Only the rows the program has written since the last frame are copied and put, and only those that
    // differ from what the window shows: an idle program costs the driver nothing per tick. An icon shows a
    // piece of the desktop, whose written rows are no guide to it.
    Surface& source = minimized ? *desktop_window().surface : *t->surface;
    const int width = rect_width(area), height = rect_height(area);
    const std::size_t size = static_cast<std::size_t>(width) * height;
    Surface::RowSpan rows{0, height};
    if (!minimized) {
      const Surface::RowSpan written = source.take_changed_rows();
      // Clamped to the window so that copy_rows stays inside shown: with height 40, written rows
      // {-2, 50} become {0, 40}. After an exposure or a size change the full range stands.
      if (!w.exposed && w.shown.size() == size) rows = {std::max(written.from, 0), std::min(written.to, height)};
    }
    if (w.exposed || w.shown.size() != size) {
      w.shown.assign(size, kWhite);
      copy_rows(*t, area, minimized, 0, height, w.shown);
      put_rows(x, w, 0, height);
      synced = synced || w.shm_used;
      w.exposed = false;
    } else if (source.stamp() != w.shown_stamp && rows.from < rows.to) {
      const Surface::RowSpan differ = copy_rows(*t, area, minimized, rows.from, rows.to, w.shown);
      if (differ.from < differ.to) {
        put_rows(x, w, differ.from, differ.to);
        synced = synced || w.shm_used;
      }
    }
    w.shown_stamp = source.stamp();
    if (!w.mapped) {
      XMapWindow(x.display, w.xw);
      w.mapped = true;
    }
    // The walk runs upwards, so inserting at the front leaves the topmost first, the order
    // XRestackWindows expects: A below B gives {B, A}.
    order.insert(order.begin(), w.xw);
    if (override_redirect) popup = w.xw;
  }
  if (order != x.stacking && !order.empty()) {
    // XRestackWindows places the others below the first one but does not move that one, so it is
    // raised beforehand, unless x.behind is set.
    if (!x.behind) XRaiseWindow(x.display, order.front());
    XRestackWindows(x.display, order.data(), static_cast<int>(order.size()));
    x.stacking = order;
  }
  if (popup && !x.grabbed) {
    // With owner_events True, pointer events over the program's own windows go there as usual and
    // those elsewhere go to the pop-up. A failed grab, for instance because the pop-up is not
    // viewable yet, leaves grabbed false and is tried again on the next call.
    x.grabbed = XGrabPointer(x.display, popup, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  } else if (!popup && x.grabbed) {
    XUngrabPointer(x.display, CurrentTime);
    x.grabbed = false;
  }
  HWND active = GetActiveWindow();
  auto focus = x.windows.find(static_cast<WORD>(active));
  // XSetInputFocus on a window that is not viewable is an error, so the focus waits; x.focused is
  // left unchanged and a later call tries again.
  if (!x.behind && active != x.focused && focus != x.windows.end() && focus->second.viewable && !focus->second.override_redirect) {
    XSetInputFocus(x.display, focus->second.xw, RevertToParent, CurrentTime);
    x.focus_asked = focus->second.xw;
    x.focused = active;
  }
  if (synced) XSync(x.display, False);  // the server has read the shared images before the layer paints again
  XFlush(x.display);
  publish_windows(x);
}

void publish_windows(X11State& x) {
  if (!x.registry) return;
  std::vector<OtherWindow> mine;
  for (HWND h : desktop_window().children)
    if (Window* t = find_window(h); t && !t->outside) mine.push_back(published_form(*t, x.has_focus));
  // This runs at the end of every present_windows, so an unchanged list must not reach the
  // registry again.
  if (same(mine, x.published)) return;
  x.registry->publish(mine);
  x.published = std::move(mine);
}

}  // namespace mrv::win
