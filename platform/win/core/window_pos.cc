/*
 * Changes a window's rectangle, z-order and visible, minimized or maximized state. ShowWindow
 * picks a helper for the command; the helpers set the style bits first and then go through
 * SetWindowPos, as MoveWindow and BringWindowToTop do directly. SetWindowPos brings the client
 * rectangle and back buffer into line with the new state, marks what must be repainted, and may
 * activate the window at the end. Message handlers run in the middle of all this and can destroy
 * the window, so a handle has to be checked again after a send.
 */
#include "platform/win/core/window_pos.h"

#include <algorithm>

#include "platform/win/core/focus.h"
#include "platform/win/core/icons.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

// Windows that are always on top stay ahead of all others, each group in its own order.
void keep_topmost_first() {
  auto& order = desktop_window().children;
  std::stable_partition(order.begin(), order.end(), [](HWND h) {
    Window* w = find_window(h);
    return w && (w->ex_style & WS_EX_TOPMOST);
  });
}

// Expects a live window. The two topmost values set or clear the style bit and then count as a
// plain raise, with keep_topmost_first settling which group the window ends in.
void place_in_z_order(HWND hwnd, HWND after) {
  Window* w = find_window(hwnd);
  Window* p = find_window(w->parent);
  if (!p) return;
  if (is_top_level(*w) && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
    if (after == HWND_TOPMOST)
      w->ex_style |= WS_EX_TOPMOST;
    else
      w->ex_style &= ~WS_EX_TOPMOST;
    after = HWND_TOP;
  }
  if (is_top_level(*w) && after == HWND_TOP) {
    raise_with_owned(hwnd);
    return;
  }
  auto& sib = p->children;
  // Taken out before the search, so that the iterator found below stays valid. Moving C behind A
  // in A, B, C leaves A, B and then gives A, C, B. If the window to follow is not a sibling, this
  // one goes to the front.
  std::erase(sib, hwnd);
  if (after == HWND_TOP) {
    sib.insert(sib.begin(), hwnd);
  } else if (after == HWND_BOTTOM) {
    sib.push_back(hwnd);
  } else {
    auto it = std::find(sib.begin(), sib.end(), after);
    sib.insert(it == sib.end() ? sib.begin() : it + 1, hwnd);
  }
  if (is_top_level(*w)) keep_topmost_first();
}

// Gives a top-level window a back buffer of exactly its window size, with negative sizes taken as
// 0. Children need none because they draw into that of their top-level window.
void keep_surface(Window& w) {
  if (!is_top_level(w) || w.outside) return;
  int width = std::max(rect_width(w.rect), 0), height = std::max(rect_height(w.rect), 0);
  if (!w.surface)
    w.surface = std::make_unique<Surface>(width, height, false);
  else if (w.surface->width() != width || w.surface->height() != height)
    w.surface->resize(width, height, kWhite);
}

// What a resized window must repaint: all of it when its class asks for that, else the parts that are new.
void invalidate_resized(HWND hwnd, const RECT& old_client) {
  Window* w = find_window(hwnd);
  int ow = rect_width(old_client), oh = rect_height(old_client);
  int nw = rect_width(w->client), nh = rect_height(w->client);
  UINT cs = w->cls ? w->cls->style : 0;
  if (((cs & CS_HREDRAW) && ow != nw) || ((cs & CS_VREDRAW) && oh != nh)) {
    invalidate_all(hwnd);
    return;
  }
  invalidate_frame(hwnd);
  // The difference of the two areas is what was not there before: growing from 100x50 to 120x50
  // leaves the strip from x 100 to 120. When the window only shrinks the region is empty.
  invalidate_client(hwnd, Region({0, 0, nw, nh}) - Region({0, 0, ow, oh}), true);
}

// A hidden window is told with WM_SHOWWINDOW first and is then shown, and activated if asked, by
// SetWindowPos. One that is already visible gets no message and is at most activated.
void show(HWND hwnd, bool activate) {
  Window* w = find_window(hwnd);
  if (!(w->style & WS_VISIBLE)) {
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE));
  } else if (activate && is_top_level(*w)) {
    activate_window(hwnd, WA_ACTIVE);
  }
}

UINT show_flag(const Window& w, bool shown) { return (shown && !(w.style & WS_VISIBLE)) ? SWP_SHOWWINDOW : 0; }

void minimize(HWND hwnd, bool activate_self, bool activate_next) {
  Window* w = find_window(hwnd);
  if (!(w->style & WS_MINIMIZE)) {
    // A maximized window already has its normal rectangle in restore_rect; saving the current one
    // would lose it.
    if (!(w->style & WS_MAXIMIZE)) w->restore_rect = w->rect;
    w->restore_maximized = (w->style & WS_MAXIMIZE) != 0;
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    // Icons stand in a row along the bottom of the screen, and the slot is the number of other
    // minimized windows. With 32 pixel icons, a spacing of 76 and a 480 line screen, the third
    // icon gets x = 22 + 2 * 76 = 174 and y = 480 - 76 + 22 = 426.
    int slot = 0;
    for (HWND top : snapshot_children(GetDesktopWindow())) {
      Window* t = find_window(top);
      if (t && top != hwnd && (t->style & WS_MINIMIZE)) ++slot;
    }
    int size = GetSystemMetrics(SM_CXICON), spacing = GetSystemMetrics(SM_CXICONSPACING);
    int x = (spacing - size) / 2 + slot * spacing, y = GetSystemMetrics(SM_CYSCREEN) - spacing + (spacing - size) / 2;
    if (!(w->style & WS_VISIBLE)) {
      // Sent here because SetWindowPos below sets the visible bit, after which show() would find
      // the window visible and not send it.
      SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (!(w = find_window(hwnd))) return;
    }
    SetWindowPos(hwnd, HWND{}, x, y, size, size, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | show_flag(*w, true));
    if (!IsWindow(hwnd)) return;
    refresh_icon_area(hwnd);
  }
  show(hwnd, activate_self);
  HWND focus = GetFocus();
  // Neither an icon nor a child inside it should go on receiving the keyboard.
  if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(HWND{});
  if (activate_next && GetActiveWindow() == hwnd) {
    release_window_states(hwnd);
    // With no other window to take it, the icon stays active, so that Alt+Space still opens its menu.
    if (!GetActiveWindow() && IsWindow(hwnd)) activate_window(hwnd, WA_ACTIVE);
  }
}

void maximize(HWND hwnd) {
  Window* w = find_window(hwnd);
  // Only a window in its normal state has a rectangle worth saving; coming from an icon, the one
  // saved earlier still holds.
  if (!(w->style & WS_MINIMIZE) && !(w->style & WS_MAXIMIZE)) w->restore_rect = w->rect;
  // Done while the style and rectangle are still those of the icon.
  if (w->style & WS_MINIMIZE) refresh_icon_area(hwnd);
  w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  int fx = (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXBORDER);
  int fy = (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CYFRAME) : GetSystemMetrics(SM_CYBORDER);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  MINMAXINFO mmi;
  // The frame is pushed just off the screen on every side: with a 4 pixel frame on a 640x480
  // screen the window is 648x488 at (-4,-4). These are proposals, which the window may change in
  // its WM_GETMINMAXINFO handler before they are used.
  mmi.ptMaxSize = {sw + 2 * fx, sh + 2 * fy};
  mmi.ptMaxPosition = {-fx, -fy};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = mmi.ptMaxSize;
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, ParamRef(&mmi));
  if (!IsWindow(hwnd)) return;
  SetWindowPos(hwnd, HWND{}, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
               SWP_NOZORDER | SWP_FRAMECHANGED | show_flag(*w, true));
  if (IsWindow(hwnd)) show(hwnd, true);
}

// Goes back to restore_rect from an icon or from full size. A window in neither state keeps its
// rectangle and is just shown.
void restore(HWND hwnd, bool activate) {
  Window* w = find_window(hwnd);
  if (w->style & WS_MINIMIZE) refresh_icon_area(hwnd);
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    RECT r = w->restore_rect;
    SetWindowPos(hwnd, HWND{}, r.left, r.top, rect_width(r), rect_height(r),
                 SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE | show_flag(*w, true));
  }
  if (IsWindow(hwnd)) show(hwnd, activate);
}

}  // namespace

// The handler of WM_NCCALCSIZE gets the window rectangle and cuts the frame off it in place, so
// the result is in the same coordinates as rect. The handle is looked up again since that handler
// may destroy the window.
void compute_client_rect(HWND hwnd) {
  Window* w = find_window(hwnd);
  RECT r = w->rect;
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, ParamRef(&r));
  if ((w = find_window(hwnd))) w->client = r;
}

// Puts the window in front and then the windows it owns in front of it, and theirs in front of
// them. The owned ones are gathered first, as the recursion reorders the list, and raised from the
// back so that they keep their order. If T owns A and B, then X, A, B, T becomes T, X, A, B, then
// B, T, X, A and finally A, B, T, X. Ownership must not form a circle, or the recursion would not
// end.
void raise_with_owned(HWND top_level) {
  auto& order = desktop_window().children;
  std::erase(order, top_level);
  order.insert(order.begin(), top_level);
  std::vector<HWND> owned;
  for (HWND h : order)
    if (Window* w = find_window(h); w && w->owner == top_level) owned.push_back(h);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) raise_with_owned(*it);
  keep_topmost_first();
}

// Returns FALSE for an unknown or outside window, for the desktop, and when a handler destroys the
// window before the new position is complete.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = find_window(hwnd);
  if (!w || w->outside || hwnd == GetDesktopWindow()) return FALSE;
  WINDOWPOS wp{hwnd, insert_after, x, y, cx, cy, flags};
  // The kept values are filled in before the message goes out, so its handler sees the real
  // rectangle. Whatever it leaves in wp is what gets applied below.
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = rect_width(w->rect);
    wp.cy = rect_height(w->rect);
  }
  SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, ParamRef(&wp));
  if (!(w = find_window(hwnd))) return FALSE;
  bool child = (w->style & WS_CHILD) != 0;
  // Visibility and both rectangles are noted before anything changes; the repaint decisions
  // compare against them.
  bool was_shown = shown_on_screen(hwnd);
  RECT old_rect = w->rect, old_client = w->client;
  RECT new_rect{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
  bool moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
  bool sized = rect_width(new_rect) != rect_width(old_rect) || rect_height(new_rect) != rect_height(old_rect);
  w->rect = new_rect;
  // SWP_FRAMECHANGED forces this without a move or resize, for when a style change has altered the
  // frame and with it the client area.
  if (moved || sized || (wp.flags & SWP_FRAMECHANGED)) {
    compute_client_rect(hwnd);
    if (!(w = find_window(hwnd))) return FALSE;
  }
  if (!(wp.flags & SWP_NOZORDER)) place_in_z_order(hwnd, wp.hwndInsertAfter);
  if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  keep_surface(*w);
  bool now_shown = shown_on_screen(hwnd);

  if (!(wp.flags & SWP_NOREDRAW)) {
    // A child shares its top-level window's buffer, so the place it left must be painted again by
    // the parent. A top-level window has its own buffer and needs no such repaint when it moves.
    if (child && was_shown && (!now_shown || moved || sized)) expose_in_parent(w->parent, old_rect);
    if (now_shown) {
      if (!was_shown || (child && moved))
        invalidate_all(hwnd);
      else if (sized || rect_width(old_client) != rect_width(w->client) ||
               rect_height(old_client) != rect_height(w->client))
        invalidate_resized(hwnd, old_client);
      else if (wp.flags & SWP_FRAMECHANGED)
        invalidate_frame(hwnd);
    }
  }
  if (was_shown && !now_shown) release_window_states(hwnd);

  wp.x = w->rect.left;
  wp.y = w->rect.top;
  wp.cx = rect_width(w->rect);
  wp.cy = rect_height(w->rect);
  bool client_sized = rect_width(old_client) != rect_width(w->client) || rect_height(old_client) != rect_height(w->client);
  bool client_moved = old_client.left != w->client.left || old_client.top != w->client.top;
  // Tells the WM_WINDOWPOSCHANGED handler what did not change. A client area that moved or changed
  // size within an unchanged window counts as a change too.
  wp.flags = static_cast<UINT>(wp.flags | (moved || client_moved ? 0 : SWP_NOMOVE) |
                               (sized || client_sized ? 0 : SWP_NOSIZE));
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, ParamRef(&wp));
  if (!(w = find_window(hwnd))) return TRUE;
  if (!(flags & SWP_NOACTIVATE) && is_top_level(*w) && now_shown && GetActiveWindow() != hwnd)
    activate_window(hwnd, WA_ACTIVE);
  return TRUE;
}

// Keeps the z-order and the active window. With repaint FALSE nothing is invalidated, so the
// caller must see to the drawing.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, HWND{}, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The answer is whether the window was visible before the call, not whether the call worked. FALSE
// is therefore also normal for a window shown for the first time.
BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = find_window(hwnd);
  if (!w && hwnd) {
    std::optional<OtherWindow> other = sys().host().other_window(hwnd);
    if (!other) return FALSE;
    // Another program's window: it is asked as its system menu would ask it.
    WORD asked = command == SW_HIDE ? 0
                 : command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE ? SC_MINIMIZE
                 : command == SW_SHOWMAXIMIZED ? SC_MAXIMIZE
                                               : SC_RESTORE;
    if (asked) sys().host().post_to_other(hwnd, WM_SYSCOMMAND, asked, 0);
    return other->visible ? TRUE : FALSE;
  }
  if (!w || w->outside) return FALSE;
  BOOL was_visible = (w->style & WS_VISIBLE) != 0;
  switch (command) {
    case SW_HIDE:
      if (!was_visible) break;
      // Must come before the window is hidden, while the icon still counts as shown.
      if (w->style & WS_MINIMIZE) refresh_icon_area(hwnd);
      SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case SW_SHOWMINIMIZED: minimize(hwnd, true, false); break;
    case SW_MINIMIZE: minimize(hwnd, false, true); break;
    case SW_SHOWMINNOACTIVE: minimize(hwnd, false, false); break;
    case SW_SHOWMAXIMIZED: maximize(hwnd); break;
    case SW_RESTORE:
      if ((w->style & WS_MINIMIZE) && w->restore_maximized) {  // an icon goes back to the size it left
        maximize(hwnd);
        break;
      }
      restore(hwnd, true);
      break;
    // Unlike SW_RESTORE this ignores restore_maximized, so an icon made from a maximized window
    // opens at its normal size.
    case SW_SHOWNORMAL: restore(hwnd, true); break;
    case SW_SHOWNOACTIVATE: restore(hwnd, false); break;
    case SW_SHOWNA: show(hwnd, false); break;
    default: show(hwnd, true); break;
  }
  return was_visible;
}

// Without SWP_NOACTIVATE a top-level window that is shown also becomes the active one.
void BringWindowToTop(HWND hwnd) { SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }
void CloseWindow(HWND hwnd) { ShowWindow(hwnd, SW_MINIMIZE); }

// Opens through SW_SHOWNORMAL, so to the normal rectangle; a window that is not an icon is left
// alone and the answer is FALSE.
BOOL OpenIcon(HWND hwnd) {
  if (!IsIconic(hwnd)) return FALSE;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  return TRUE;
}

}  // namespace mrv::win
