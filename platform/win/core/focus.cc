/*
 * Keeps the active window, the focus and the capture in the shared WindowTree and sends the
 * messages that announce their changes. SetFocus activates the top-level window first when needed,
 * and activate_window can lead back into SetFocus through the default handling of WM_ACTIVATE.
 * Handlers may therefore change the state in the middle of a call, so new values are stored before
 * messages go out and checked again afterwards.
 */
#include "platform/win/core/focus.h"

#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

// A null inner is never within, so an unset focus or capture matches no window.
bool within(HWND hwnd, HWND inner) { return inner && (inner == hwnd || IsChild(hwnd, inner)); }

bool can_activate(HWND hwnd, HWND leaving) {
  Window* w = find_window(hwnd);
  return w && hwnd != leaving && !w->outside && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// The window that becomes active when the active one goes: its owner, else the topmost one that can be.
HWND next_active(HWND leaving) {
  Window* w = find_window(leaving);
  if (w && can_activate(w->owner, leaving)) return w->owner;
  for (HWND top : snapshot_children(GetDesktopWindow()))
    if (can_activate(top, leaving)) return top;
  return {};
}

}  // namespace

void activate_window(HWND top_level, WORD how) {
  WindowTree& t = sys().windows();
  HWND old = t.active;
  if (old == top_level) return;
  // Stored before any message, so a handler that asks already sees the new window, and activating
  // it again returns at once.
  t.active = top_level;
  if (IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELONG(top_level, static_cast<WORD>(IsIconic(old))));
  }
  // A handler of the old window may have activated another one; that later choice stands.
  if (t.active != top_level) return;
  if (top_level) {
    raise_with_owned(top_level);
    SendMessage(top_level, WM_NCACTIVATE, TRUE, 0);
    SendMessage(top_level, WM_ACTIVATE, how, MAKELONG(old, static_cast<WORD>(IsIconic(top_level))));
  } else if (t.focus) {
    SetFocus(HWND{});
  }
}

void release_window_states(HWND hwnd) {
  WindowTree& t = sys().windows();
  if (within(hwnd, t.capture)) t.capture = HWND{};
  if (within(hwnd, t.focus)) {
    Window* w = find_window(hwnd);
    HWND to{};
    if (w && (w->style & WS_CHILD)) {
      Window* p = find_window(w->parent);
      while (p && p->destroying && (p->style & WS_CHILD)) p = find_window(p->parent);
      if (p && !p->destroying && !(p->style & WS_DISABLED)) to = p->hwnd;
    }
    SetFocus(to);
  }
  // Looked up again, since SetFocus sends messages that may have removed the window.
  Window* w = find_window(hwnd);
  if (w && is_top_level(*w) && t.active == hwnd) activate_window(next_active(hwnd), WA_ACTIVE);
}

HWND SetFocus(HWND hwnd) {
  WindowTree& t = sys().windows();
  HWND old = t.focus;
  if (hwnd) {
    Window* w = find_window(hwnd);
    if (!w || w->outside || (w->style & WS_DISABLED)) return {};
    HWND top = top_level_of(hwnd);
    if (top != t.active) activate_window(top, WA_ACTIVE);
    if (!IsWindow(hwnd)) return {};
    // Activation may already have moved the focus, perhaps to hwnd itself, so the earlier value is
    // out of date.
    old = t.focus;
  }
  if (old == hwnd) return old;
  t.focus = hwnd;
  if (IsWindow(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  // Skipped when the WM_KILLFOCUS handler has moved the focus elsewhere.
  if (hwnd && t.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND GetFocus() { return sys().windows().focus; }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = sys().windows().active;
  // A child's handle activates the top-level window that contains it.
  HWND top = top_level_of(hwnd);
  Window* w = find_window(top);
  if (!w || w->outside || (w->style & WS_DISABLED)) return {};
  activate_window(top, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return sys().windows().active; }

HWND SetCapture(HWND hwnd) {
  WindowTree& t = sys().windows();
  HWND old = t.capture;
  t.capture = IsWindow(hwnd) ? hwnd : HWND{};
  return old;
}

void ReleaseCapture() { sys().windows().capture = HWND{}; }
HWND GetCapture() { return sys().windows().capture; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = find_window(hwnd);
  if (!w) return FALSE;
  BOOL was_disabled = (w->style & WS_DISABLED) != 0;
  if (enable && was_disabled) {
    w->style &= ~WS_DISABLED;
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !was_disabled) {
    w->style |= WS_DISABLED;
    WindowTree& t = sys().windows();
    // Disabling a parent also takes capture and focus from its children. Enabling it again does
    // not give them back.
    if (within(hwnd, t.capture)) t.capture = HWND{};
    if (within(hwnd, t.focus)) SetFocus(HWND{});
    SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  }
  return was_disabled;
}

}  // namespace mrv::win
