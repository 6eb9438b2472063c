/*
 * Holds the window tree and the calls that build, search, change and tear it down. A handle table
 * owns the windows, and each parent lists its children by handle from front to back, with the
 * desktop at the root. CreateWindowEx links a window in and then sends its creation messages;
 * DestroyWindow sends the closing ones before free_window unlinks it. Handlers run program code
 * that may destroy windows, so code that sends messages walks copies of child lists and looks
 * windows up again. Windows of other processes come in as "outside" entries in the tree or through
 * the host.
 */
#include "platform/win/core/window.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <unistd.h>

#include "platform/win/controls/unbuilt_styles.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/core/focus.h"
#include "platform/win/core/icons.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/menus/menu_table.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/timers.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window_class.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

// Compares without regard to case. The casts matter: tolower is undefined for a negative char,
// which letters above 127 can be.
bool same_name(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Only x and width are checked for CW_USEDEFAULT, and each decides its partner as well. Children
// get 0, top-level windows a cascade position and three quarters of the screen.
void default_placement(DWORD style, int& x, int& y, int& width, int& height) {
  if (style & WS_CHILD) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    return;
  }
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (x == CW_USEDEFAULT) {
    // With a caption of 20 and a frame of 4 the step is 24: the windows go to 0, 24, 48 and so on
    // up to 168, and the ninth starts again at 0.
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int n = sys().windows().default_placements++ % 8;
    x = y = n * step;
  }
  if (width == CW_USEDEFAULT) {
    width = sw * 3 / 4;
    height = sh * 3 / 4;
  }
}

// Finds the deepest window under the point, taking the frontmost match at each level. h must
// exist, as it is used without a check. Hidden, disabled and skipped children are passed over, so
// the point falls to a sibling behind or to h.
HWND descend(HWND h, POINT screen, const std::vector<HWND>& skip) {
  Window* w = find_window(h);
  if (w->style & WS_MINIMIZE) return h;  // an icon hides its children; the click is the icon's own
  POINT o = client_origin(h);
  RECT client = offset(w->client, o.x - w->client.left, o.y - w->client.top);
  // A point on the frame or caption belongs to h; children lie within the client area.
  if (!PtInRect(&client, screen)) return h;
  for (HWND c : w->children) {
    Window* cw = find_window(c);
    if (!(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED) ||
        std::find(skip.begin(), skip.end(), c) != skip.end())
      continue;
    RECT r = screen_rect(*cw);
    if (PtInRect(&r, screen)) return descend(c, screen, skip);
  }
  return h;
}

// Unlike a child, a disabled top-level window is still found, so it covers what lies behind it.
// The desktop is the answer when nothing else matches.
HWND window_at(POINT screen, const std::vector<HWND>& skip) {
  Window& desk = desktop_window();
  for (HWND top : desk.children) {
    Window* t = find_window(top);
    if (!(t->style & WS_VISIBLE) || t->outside ||
        std::find(skip.begin(), skip.end(), top) != skip.end())
      continue;
    RECT r = (t->style & WS_MINIMIZE) ? icon_area(top) : t->rect;  // the title under an icon belongs to it
    if (PtInRect(&r, screen)) return descend(top, screen, skip);
  }
  return desk.hwnd;
}

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after them.
void send_destroy(HWND h) {
  SendMessage(h, WM_DESTROY, 0, 0);
  for (HWND c : snapshot_children(h)) {
    if (Window* cw = find_window(c)) {
      // Makes a DestroyWindow call from the child's own handler return FALSE instead of starting a
      // second teardown.
      cw->destroying = true;
      send_destroy(c);
    }
  }
}

// Works from the leaves up, so a window's children are gone from the table when it gets
// WM_NCDESTROY.
void free_window(HWND h) {
  for (HWND c : snapshot_children(h)) free_window(c);
  if (!find_window(h)) return;
  SendMessage(h, WM_NCDESTROY, 0, 0);
  // After the last message, so that a timer set in that handler goes too.
  kill_window_timers(h);
  Window* w = find_window(h);
  // A child has a control id in place of a menu, so no menu handle is handed over for it.
  destroy_window_menus(h, (w->style & WS_CHILD) ? HMENU{} : w->menu);
  if (Window* p = find_window(w->parent)) std::erase(p->children, h);
  // Balances the increment in CreateWindowEx.
  if (w->cls) --w->cls->windows;
  sys().windows().table.remove(h);
}

// Reads a word, low byte first. With 4 extra bytes and size 2, index 2 is the last good one; at 3
// the result is 0 and ok is false, which tells it from a stored 0.
WORD read_extra(const Window& w, int index, int size, bool* ok) {
  *ok = index >= 0 && static_cast<std::size_t>(index + size) <= w.extra.size();
  if (!*ok) return 0;
  return static_cast<WORD>(w.extra[index] | (w.extra[index + 1] << 8));
}

}  // namespace

// The table owns the window, so the pointer is good only until the window is removed. Look it up
// again after any call that can run a handler.
Window* find_window(HWND hwnd) { return sys().windows().table.get(hwnd); }
Window& desktop_window() { return *find_window(sys().windows().desktop); }
bool is_top_level(const Window& w) { return w.parent == sys().windows().desktop; }

// Climbs until the parent is the desktop. An unknown handle or a window without a parent gives
// null.
HWND top_level_of(HWND hwnd) {
  Window* w = find_window(hwnd);
  while (w && w->parent && !is_top_level(*w)) w = find_window(w->parent);
  return w && w->parent ? w->hwnd : HWND{};
}

// Both rect and client are relative to the parent's client area, so the origins add up along the
// chain: a client area at (100, 80) with a child's at (10, 5) gives (110, 85).
POINT client_origin(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return {};
  POINT base = w->parent ? client_origin(w->parent) : POINT{};
  return {base.x + w->client.left, base.y + w->client.top};
}

// Differs from client_origin only in the last step, which adds the window's outer corner; the
// ancestors still count by their client areas.
POINT window_origin(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return {};
  POINT base = w->parent ? client_origin(w->parent) : POINT{};
  return {base.x + w->rect.left, base.y + w->rect.top};
}

RECT screen_rect(const Window& w) {
  POINT o = window_origin(w.hwnd);
  return {o.x, o.y, o.x + rect_width(w.rect), o.y + rect_height(w.rect)};
}

std::string class_name_of(const Window& w) { return w.cls ? w.cls->name : w.outside_class; }

// Needs the visible bit on the whole chain, and no minimized top-level window in it. The final
// lookup makes an unknown handle false, as the loop doesn't run for it.
bool shown_on_screen(HWND hwnd) {
  for (Window* w = find_window(hwnd); w; w = find_window(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (is_top_level(*w) && (w->style & WS_MINIMIZE)) return false;
  }
  return find_window(hwnd) != nullptr;
}

Surface composed_screen() {
  Window& desk = desktop_window();
  Surface out = *desk.surface;
  const auto& order = desk.children;
  // From back to front, so nearer windows paint over those behind.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* t = find_window(*it);
    if (!t || t->outside || !t->surface || !shown_on_screen(*it)) continue;
    for (int y = 0; y < t->surface->height(); ++y)
      for (int x = 0; x < t->surface->width(); ++x) out.set_pixel(t->rect.left + x, t->rect.top + y, t->surface->row(y)[x]);
  }
  return out;
}

std::vector<HWND> snapshot_children(HWND parent) {
  Window* w = find_window(parent);
  return w ? w->children : std::vector<HWND>{};
}

// Asks the window under the point with WM_NCHITTEST. One that answers HTTRANSPARENT joins the skip
// list and the search starts again, so the window behind is asked next. Each round adds a window,
// and when none is left the desktop is returned with HTNOWHERE.
HWND hit_window(POINT screen, LRESULT* hit) {
  std::vector<HWND> skip;
  HWND desk = sys().windows().desktop;
  while (true) {
    HWND found = window_at(screen, skip);
    if (found == desk) {
      *hit = HTNOWHERE;
      return desk;
    }
    LRESULT h = SendMessage(found, WM_NCHITTEST, 0, MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    if (h != HTTRANSPARENT || !IsWindow(found)) {
      *hit = h;
      return found;
    }
    skip.push_back(found);
  }
}

HWND create_outside_window(LPCSTR class_name, LPCSTR title, int pid) {
  auto w = std::make_unique<Window>();
  Window* raw = w.get();
  WindowTree& tree = sys().windows();
  raw->parent = tree.desktop;
  raw->outside = true;
  raw->outside_class = class_name;
  raw->outside_pid = pid;
  raw->text = title ? title : "";
  raw->style = WS_POPUP;
  raw->hwnd = HWND(tree.table.add(std::move(w)));
  desktop_window().children.push_back(raw->hwnd);
  return raw->hwnd;
}

HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu_or_id, HINSTANCE instance, LPARAM param) {
  return CreateWindowEx(0, class_name, title, style, x, y, width, height, parent, menu_or_id, instance, param);
}

// Checks the class, parent and style before touching any shared state. The order of messages is
// WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, then the parent's notice and ShowWindow. Any of these
// handlers may destroy the window, and the result is then null.
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPARAM param) {
  WindowClass* cls = sys().classes().find(instance, class_name);
  if (!cls) {
    journal_failure("CreateWindow: unknown class " + journal_name(class_name));
    return {};
  }
  WindowTree& tree = sys().windows();
  bool child = (style & WS_CHILD) != 0;
  if (child && !find_window(parent)) {
    journal_failure("CreateWindow: the parent " + journal_handle(parent) + " is no window");
    return {};
  }
  if (std::string unbuilt = unbuilt_style(cls->name, style); !unbuilt.empty()) {
    journal_failure("CreateWindow: class " + journal_name(cls->name.c_str()) + " with " + unbuilt + ", a style not built yet");
    return {};
  }
  HWND given_parent = parent;
  auto w = std::make_unique<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  w->instance = instance;
  if (child) {
    w->parent = parent;
    w->id = static_cast<WORD>(menu_or_id);
  } else {
    w->parent = tree.desktop;
    // An owner is a top-level window: if the caller passes a child, the window that contains it
    // becomes the owner.
    w->owner = parent ? top_level_of(parent) : HWND{};
    w->menu = menu_or_id;
    if (!w->menu && cls->has_menu) w->menu = load_class_menu(*cls, instance);
    // A top-level window that is no popup gets a caption even if not asked for. This changes style
    // itself, so CREATESTRUCT reports it too.
    if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  }
  // These bits are held back, so the window is hidden and in its normal state while its creation
  // handlers run; ShowWindow applies them at the end.
  DWORD show_style = style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->style = style & ~show_style;
  w->ex_style = ex_style;
  w->extra.assign(static_cast<std::size_t>(cls->window_extra), 0);
  default_placement(style, x, y, width, height);
  // The client area equals the whole window until compute_client_rect runs after WM_NCCREATE.
  w->rect = w->client = {x, y, x + width, y + height};
  w->restore_rect = w->rect;
  Window* raw = w.get();
  WORD handle = tree.table.add(std::move(w));
  // No handle was free; the class count and the parent's list are still unchanged.
  if (!handle) return {};
  HWND hwnd(handle);
  raw->hwnd = hwnd;
  ++cls->windows;
  Window& p = *find_window(raw->parent);
  // A new child goes behind its siblings, a new top-level window in front.
  if (child)
    p.children.push_back(hwnd);
  else
    p.children.insert(p.children.begin(), hwnd);
  if (!child) raise_with_owned(hwnd);

  CREATESTRUCT cs{param, instance, menu_or_id, given_parent, height, width, y, x, static_cast<LONG>(style), title,
                  class_name, ex_style};
  // Zero refuses the window. It is freed without WM_DESTROY, as WM_CREATE was never sent, but
  // still gets WM_NCDESTROY.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, ParamRef(&cs))) {
    free_window(hwnd);
    return {};
  }
  if (!IsWindow(hwnd)) return {};
  compute_client_rect(hwnd);
  // Here refusal is -1, not 0, and the window goes through the full DestroyWindow.
  if (SendMessage(hwnd, WM_CREATE, 0, ParamRef(&cs)) == -1) {
    DestroyWindow(hwnd);
    return {};
  }
  Window* made = find_window(hwnd);
  if (!made) return {};
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
              MAKELONG(static_cast<WORD>(rect_width(made->client)), static_cast<WORD>(rect_height(made->client))));
  made = find_window(hwnd);
  if (!made) return {};
  SendMessage(hwnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(made->client.left), static_cast<WORD>(made->client.top)));
  if (child && !(ex_style & WS_EX_NOPARENTNOTIFY))
    SendMessage(parent, WM_PARENTNOTIFY, WM_CREATE, MAKELONG(hwnd, static_cast<WORD>(menu_or_id)));
  if (IsWindow(hwnd) && (show_style & WS_VISIBLE)) {
    // If both bits are set, maximized wins.
    int command = (show_style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (show_style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    ShowWindow(hwnd, command);
  }
  return IsWindow(hwnd) ? hwnd : HWND{};
}

void remove_outside_window(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || !w->outside) return;
  std::erase(desktop_window().children, hwnd);
  sys().windows().table.remove(hwnd);
}

// The parent is told first, then owned windows are destroyed, then the window is hidden, and only
// then do it and its children get their messages. A second call during this returns FALSE because
// of the destroying mark.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w && hwnd) journal_failure("DestroyWindow: " + journal_handle(hwnd) + " is no window");
  if (!w || w->destroying || hwnd == sys().windows().desktop || w->outside) return FALSE;
  w->destroying = true;
  bool child = (w->style & WS_CHILD) != 0;
  if (child && !(w->ex_style & WS_EX_NOPARENTNOTIFY))
    SendMessage(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELONG(hwnd, w->id));
  // Owned windows are siblings in the desktop's list, not children, so free_window would not reach
  // them. The recursion also takes the windows they own.
  for (HWND top : snapshot_children(sys().windows().desktop)) {
    Window* t = find_window(top);
    if (t && t->owner == hwnd) DestroyWindow(top);
  }
  w = find_window(hwnd);
  if (!w) return TRUE;
  if ((w->style & WS_VISIBLE) && (w->style & WS_MINIMIZE)) refresh_icon_area(hwnd);
  if (w->style & WS_VISIBLE) {
    w->style &= ~WS_VISIBLE;
    if (child) expose_in_parent(w->parent, w->rect);
  }
  release_window_states(hwnd);
  send_destroy(hwnd);
  free_window(hwnd);
  return TRUE;
}

// Also true for windows known only to the host, so a true result doesn't mean that find_window
// returns a pointer.
BOOL IsWindow(HWND hwnd) { return find_window(hwnd) != nullptr || (hwnd && sys().host().other_window(hwnd)); }
HWND GetDesktopWindow() { return sys().windows().desktop; }

HWND GetParent(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return {};
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// Moves a child to the front of another parent and returns the old one; null stands for the
// desktop. The rect isn't changed, so the child keeps its offset, now measured in the new parent.
HWND SetParent(HWND child, HWND parent) {
  Window* w = find_window(child);
  if (!w || !(w->style & WS_CHILD)) return {};
  if (!parent) parent = sys().windows().desktop;
  Window* np = find_window(parent);
  // Putting a window into itself or its own descendant would make a ring, and the walks up the
  // parents would not end.
  if (!np || IsChild(child, parent) || child == parent) return {};
  HWND old = w->parent;
  if (w->style & WS_VISIBLE) expose_in_parent(old, w->rect);
  if (Window* op = find_window(old)) std::erase(op->children, child);
  np->children.insert(np->children.begin(), child);
  w->parent = parent;
  if (w->style & WS_VISIBLE) invalidate_all(child);
  return old;
}

// Stops at the first window without WS_CHILD, so a popup is not a child of its owner. A window is
// not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = find_window(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = find_window(w->parent);
  }
  return FALSE;
}

// Owner and first child are read from the window itself; the other relations need the parent's
// list, so a window without a parent gives null.
HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = find_window(hwnd);
  if (!w) return {};
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? HWND{} : w->children.front();
  Window* p = find_window(w->parent);
  if (!p) return {};
  const auto& sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return it + 1 < sib.end() ? *(it + 1) : HWND{};
    case GW_HWNDPREV: return it != sib.begin() ? *(it - 1) : HWND{};
  }
  return {};
}

HWND GetTopWindow(HWND parent) { return GetWindow(parent ? parent : GetDesktopWindow(), GW_CHILD); }

// Unlike shown_on_screen, this counts a minimized window as visible.
BOOL IsWindowVisible(HWND hwnd) {
  if (!find_window(hwnd)) {
    auto other = hwnd ? sys().host().other_window(hwnd) : std::nullopt;
    return other && other->visible;
  }
  for (Window* w = find_window(hwnd); w; w = find_window(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) {
    auto other = hwnd ? sys().host().other_window(hwnd) : std::nullopt;
    return other && other->minimized;
  }
  return (w->style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// A null class or title matches anything. The tree is searched first, from front to back, then the
// host's windows; case is ignored.
HWND FindWindow(LPCSTR class_name, LPCSTR title) {
  for (HWND top : snapshot_children(GetDesktopWindow())) {
    Window* w = find_window(top);
    if (!w) continue;
    if (class_name && !same_name(class_name_of(*w), class_name)) continue;
    if (title && !same_name(w->text, title)) continue;
    return top;
  }
  for (const OtherWindow& o : sys().host().other_windows()) {
    if (class_name && !same_name(o.class_name, class_name)) continue;
    if (title && !same_name(o.title, title)) continue;
    return o.hwnd;
  }
  return {};
}

HWND desktop_active_window() {
  for (HWND top : snapshot_children(GetDesktopWindow()))
    if (Window* w = find_window(top); w && w->outside && w->outside_active) return top;
  for (const OtherWindow& o : sys().host().other_windows())
    if (o.active) return o.hwnd;
  return GetActiveWindow();
}

// Gives 0 for a handle that neither the tree nor the host knows.
int window_process(HWND hwnd) {
  if (Window* w = find_window(hwnd)) return w->outside ? w->outside_pid : static_cast<int>(getpid());
  auto other = hwnd ? sys().host().other_window(hwnd) : std::nullopt;
  return other ? other->pid : 0;
}

// The callback ends the walk by returning 0, and the host's windows are then left out too. Windows
// destroyed by an earlier callback are skipped.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  for (HWND top : snapshot_children(GetDesktopWindow()))
    if (IsWindow(top) && !proc(top, param)) return TRUE;
  for (const OtherWindow& o : sys().host().other_windows())
    if (!proc(o.hwnd, param)) break;
  return TRUE;
}

// Gathers all descendants before the first callback, each parent before its children. The stack is
// filled in reverse so that the front child comes off first: A with child A1, then B, gives A, A1,
// B.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> all;
  std::vector<HWND> pending = snapshot_children(parent);
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    HWND h = pending.back();
    pending.pop_back();
    all.push_back(h);
    std::vector<HWND> kids = snapshot_children(h);
    pending.insert(pending.end(), kids.rbegin(), kids.rend());
  }
  for (HWND h : all)
    if (IsWindow(h) && !proc(h, param)) break;
  return TRUE;
}

// Looks at direct children only, and the frontmost wins if ids repeat. The id is cut to 16 bits,
// so -1 finds 0xFFFF.
HWND GetDlgItem(HWND parent, int id) {
  for (HWND c : snapshot_children(parent)) {
    Window* w = find_window(c);
    if (w && w->id == static_cast<WORD>(id)) return c;
  }
  return {};
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w ? w->id : 0;
}

HWND WindowFromPoint(POINT screen) {
  LRESULT hit;
  return hit_window(screen, &hit);
}

// Tests direct children by rectangle alone, so hidden and disabled ones count, unlike in
// WindowFromPoint. A point outside the client area gives null, a free spot the parent.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
  Window* p = find_window(parent);
  if (!p) return {};
  RECT area{0, 0, rect_width(p->client), rect_height(p->client)};
  if (!PtInRect(&area, client)) return {};
  for (HWND c : p->children) {
    Window* w = find_window(c);
    if (PtInRect(&w->rect, client)) return c;
  }
  return parent;
}

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWW_ID: return w->id;
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
  }
  bool ok;
  return read_extra(*w, index, 2, &ok);
}

// Of the negative indexes only GWW_ID is written; others leave the window as it is, and the old
// value is returned all the same.
WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  WORD old = GetWindowWord(hwnd, index);
  if (index == GWW_ID) {
    w->id = value;
  } else if (index >= 0 && static_cast<std::size_t>(index + 2) <= w->extra.size()) {
    w->extra[index] = LOBYTE(value);
    w->extra[index + 1] = HIBYTE(value);
  }
  return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return static_cast<LONG>(w->proc);
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
  }
  bool ok_low, ok_high;
  // Both halves must lie within the extra bytes: with 6 of them, index 2 works, while at 4 the
  // high word falls outside and the result is 0.
  WORD low = read_extra(*w, index, 2, &ok_low), high = read_extra(*w, index + 2, 2, &ok_high);
  return ok_low && ok_high ? MAKELONG(low, high) : 0;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_WNDPROC: w->proc = WNDPROC(value); break;
    // Stores the bits only; no message is sent and nothing is redrawn or reordered.
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); break;
    default:
      if (index >= 0 && static_cast<std::size_t>(index + 4) <= w->extra.size()) {
        SetWindowWord(hwnd, index, LOWORD(static_cast<DWORD>(value)));
        SetWindowWord(hwnd, index + 2, HIWORD(static_cast<DWORD>(value)));
      }
  }
  return old;
}

void SetWindowText(HWND hwnd, LPCSTR text) { SendMessage(hwnd, WM_SETTEXT, 0, ParamRef(text ? text : "")); }

// Copies at most size - 1 characters and a terminator: "Notepad" with size 5 gives "Note" and
// returns 4. Text of other processes' windows is copied from what is on record; the program's own
// windows are asked with WM_GETTEXT.
int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (size <= 0) return 0;
  buffer[0] = 0;
  Window* w = find_window(hwnd);
  if (!w && hwnd) {
    auto other = sys().host().other_window(hwnd);
    if (!other) return 0;
    std::size_t n = std::min(other->title.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, other->title.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  if (w && w->outside) {
    std::size_t n = std::min(w->text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  // The size travels in a 16-bit wParam; without the limit 0x10000 would arrive as 0.
  return SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::min(size, 0xFFFF)), ParamRef(buffer));
}

int GetWindowTextLength(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (w && w->outside) return static_cast<int>(w->text.size());
  return SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

void GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = find_window(hwnd);
  *rect = w ? RECT{0, 0, rect_width(w->client), rect_height(w->client)} : RECT{};
}

void GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = find_window(hwnd);
  *rect = w ? screen_rect(*w) : RECT{};
}

// An unknown window has origin (0, 0), which leaves the point as it was.
void ClientToScreen(HWND hwnd, POINT* pt) {
  POINT o = client_origin(hwnd);
  pt->x += o.x;
  pt->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT* pt) {
  POINT o = client_origin(hwnd);
  pt->x -= o.x;
  pt->y -= o.y;
}

// A null handle stands for the screen. From an origin of (100, 50) to one of (30, 20), the point
// (5, 5) becomes (75, 35).
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a = from ? client_origin(from) : POINT{}, b = to ? client_origin(to) : POINT{};
  for (UINT i = 0; i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
}

}  // namespace mrv::win
