/*
 * Turns raw mouse and key events into window messages and keeps the key states and click memory
 * they depend on. deliver_input stamps and queues an event and updates async_keys at once;
 * take_input_message later builds the message and only then updates keys. GetAsyncKeyState
 * therefore tells what has been delivered, while GetKeyState keeps step with the messages read.
 * build_mouse and build_key work on copies in a Built, so peeking at an event leaves the stored
 * input state as it was.
 */
#include "platform/win/core/input.h"

#include <cstdlib>
#include <cstring>

#include "platform/win/core/focus.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

// The US layout's punctuation: key, character, character with Shift.
struct Punctuation {
  UINT vk;
  char plain;
  char shifted;
};
constexpr Punctuation kPunctuation[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '}};
// The index is the digit: Shift with 2 gives '@'. key_for_char searches the same string the other
// way.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

bool down(const std::array<BYTE, 256>& keys, UINT vk) { return (keys[vk & 0xFF] & kDown) != 0; }

// The character a key makes with the key state, 0 for none.
BYTE char_of_key(UINT vk, const std::array<BYTE, 256>& keys) {
  bool shift = down(keys, VK_SHIFT), ctrl = down(keys, VK_CONTROL), caps = (keys[VK_CAPITAL] & kToggled) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives its control code: A gives 1, Z gives 26.
    if (ctrl) return static_cast<BYTE>(vk - 'A' + 1);
    // Shift and Caps Lock cancel out: either one alone gives the capital, both together the small
    // letter.
    return static_cast<BYTE>(shift != caps ? vk : vk - 'A' + 'a');
  }
  // This comes before the switch, so Ctrl with Enter or Tab makes no character either.
  if (ctrl) return 0;
  if (vk >= '0' && vk <= '9') return static_cast<BYTE>(shift ? kShiftedDigits[vk - '0'] : vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<BYTE>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
  }
  for (const Punctuation& p : kPunctuation)
    if (p.vk == vk) return static_cast<BYTE>(shift ? p.shifted : p.plain);
  return 0;
}

// A null filter accepts any window and the range 0 to 0 any message. The window must match
// exactly; children of filter do not count.
bool in_filter(const MSG& m, HWND filter, UINT first, UINT last) {
  if (filter && m.hwnd != filter) return false;
  return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

WORD mouse_keys(const std::array<BYTE, 256>& keys) {
  WORD mk = 0;
  if (down(keys, VK_LBUTTON)) mk |= MK_LBUTTON;
  if (down(keys, VK_RBUTTON)) mk |= MK_RBUTTON;
  if (down(keys, VK_MBUTTON)) mk |= MK_MBUTTON;
  if (down(keys, VK_SHIFT)) mk |= MK_SHIFT;
  if (down(keys, VK_CONTROL)) mk |= MK_CONTROL;
  return mk;
}

constexpr UINT kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

// A mouse or key event made into a message, with what reading it changes.
struct Built {
  MSG msg;
  // keys, click and menu_key_alone start as copies of the input state, and are stored back only
  // when the event is removed from the queue.
  std::array<BYTE, 256> keys;
  InputState::Click click;
  LRESULT hit = HTCLIENT;
  bool button_down = false;
  bool menu_key_alone = false;
};

bool build_mouse(const InputEvent& ev, Built* b) {
  InputState& in = sys().input();
  WindowTree& tree = sys().windows();
  // A window with the capture gets the mouse wherever it is, without a hit test, and always as
  // client messages. Its local coordinates can thus be negative or lie beyond its size.
  HWND target = tree.capture;
  LRESULT hit = HTCLIENT;
  if (!target) target = hit_window(ev.pt, &hit);
  Window* w = find_window(target);
  if (!w || target == tree.desktop) return false;
  if (!tree.capture && (w->style & WS_DISABLED)) return false;
  UINT message = WM_MOUSEMOVE;
  if (ev.kind != InputEvent::Kind::kMouseMove) {
    UINT vk = kButtonVk[ev.button];
    bool press = ev.kind == InputEvent::Kind::kButtonDown;
    // A press sets the down bit and flips the toggle bit, a release clears only the down bit: 0x00
    // becomes 0x81, then 0x01, and the next press gives 0x80.
    b->keys[vk] = press ? static_cast<BYTE>((b->keys[vk] | kDown) ^ kToggled) : static_cast<BYTE>(b->keys[vk] & ~kDown);
    // The messages of the three buttons lie 3 apart, in the order of kButtonVk, so button 1 turns
    // WM_LBUTTONDOWN (0x201) into WM_RBUTTONDOWN (0x204).
    message = static_cast<UINT>((press ? WM_LBUTTONDOWN : WM_LBUTTONUP) + 3 * ev.button);
    b->button_down = press;
    if (press) b->menu_key_alone = false;
  }
  b->hit = hit;
  b->msg.hwnd = target;
  b->msg.time = ev.time;
  b->msg.pt = ev.pt;
  if (hit == HTCLIENT) {
    POINT origin = client_origin(target);
    POINT local{ev.pt.x - origin.x, ev.pt.y - origin.y};
    // The keys already include this event, so a left press carries MK_LBUTTON and its release does
    // not.
    b->msg.wParam = mouse_keys(b->keys);
    b->msg.lParam = MAKELONG(static_cast<WORD>(local.x), static_cast<WORD>(local.y));
  } else {
    // The non-client messages run parallel to the client ones: 0x201 becomes 0xA1,
    // WM_NCLBUTTONDOWN. They carry the hit code and screen coordinates instead.
    message = static_cast<UINT>(message - WM_MOUSEMOVE + WM_NCMOUSEMOVE);
    b->msg.wParam = static_cast<WPARAM>(hit);
    b->msg.lParam = MAKELONG(static_cast<WORD>(ev.pt.x), static_cast<WORD>(ev.pt.y));
  }
  if (b->button_down) {
    // The frame always tells double-clicks (on a caption, an icon); the client area when its class asks.
    const InputState::Click& last = in.last_click;
    bool wants = hit != HTCLIENT || (w->cls && (w->cls->style & CS_DBLCLKS));
    // The metrics give the full size of the area around the first press, so half lies on each
    // side: a width of 4 allows 2 pixels left or right.
    bool near = std::abs(ev.pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(ev.pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (wants && last.hwnd == target && last.message == message && ev.time - last.time <= in.double_click_time &&
        near) {
      // The double-click message is the press plus 2, as in 0x201 to 0x203. The comparison above
      // uses the plain press, so two different buttons never pair.
      message = static_cast<UINT>(message + 2);
      // Forgetting the click makes a third quick press start a new pair instead of counting as
      // another double-click.
      b->click = {};
    } else {
      b->click = {target, message, ev.time, ev.pt};
    }
  }
  b->msg.message = message;
  return true;
}

bool build_key(const InputEvent& ev, Built* b) {
  WindowTree& tree = sys().windows();
  // Without a focus window the keys go to the active one, and the test for system below then makes
  // them WM_SYSKEY messages.
  HWND target = tree.focus ? tree.focus : tree.active;
  if (!find_window(target)) return false;
  b->msg.hwnd = target;
  b->msg.time = ev.time;
  b->msg.pt = sys().input().mouse;
  // A ready-made character skips the key table and TranslateMessage; its lParam is a repeat count
  // of 1.
  if (ev.kind == InputEvent::Kind::kChar) {
    b->msg.message = WM_CHAR;
    b->msg.wParam = ev.ch;
    b->msg.lParam = 1;
    return true;
  }
  bool press = ev.kind == InputEvent::Kind::kKeyDown;
  UINT vk = ev.vk & 0xFF;
  // Must be read before the next line changes the entry; a press with the key already down is a
  // repeat.
  bool was_down = down(b->keys, vk);
  b->keys[vk] = press ? static_cast<BYTE>((b->keys[vk] | kDown) ^ kToggled) : static_cast<BYTE>(b->keys[vk] & ~kDown);
  // Another key pressed while Alt is held clears this. Repeats and releases leave it alone, so it
  // still holds when the release of Alt is read.
  if (press && !was_down) b->menu_key_alone = vk == VK_MENU;
  bool alt = down(b->keys, VK_MENU);
  // When Alt is released its down bit is already cleared, so alt is false and the key itself must
  // be tested.
  bool system = alt || vk == VK_F10 || vk == VK_MENU || !tree.focus;  // the release of Alt too
  // Bit 29 tells that Alt is held, bit 30 that the key was down before, bit 31 that it is
  // released. Releasing a held key without Alt gives 0xC0000001.
  DWORD flags = 1;
  if (alt) flags |= 1u << 29;
  if (was_down) flags |= 1u << 30;
  if (!press) flags |= 1u << 31;
  b->msg.message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  b->msg.wParam = static_cast<WPARAM>(vk);
  b->msg.lParam = static_cast<LPARAM>(flags);
  return true;
}

// What reading a mouse message does first: the cursor shape, and activation by a press. False when the press is
// eaten.
bool before_mouse_message(const Built& b) {
  HWND target = b.msg.hwnd;
  WindowTree& tree = sys().windows();
  if (!tree.capture) SendMessage(target, WM_SETCURSOR, target, MAKELONG(static_cast<WORD>(b.hit), b.msg.message));
  // The handler of WM_SETCURSOR may have destroyed the window, so it is checked again before use.
  if (!b.button_down || !IsWindow(target)) return IsWindow(target);
  HWND top = top_level_of(target);
  if (top == tree.active) return true;
  LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, top, MAKELONG(static_cast<WORD>(b.hit), b.msg.message));
  // An answer of 0 is none of the MA_ codes and counts as MA_ACTIVATE.
  if (how == 0) how = MA_ACTIVATE;
  if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) activate_window(top, WA_CLICKACTIVE);
  // The two eating answers drop the press, whether or not the window was activated.
  return (how == MA_ACTIVATE || how == MA_NOACTIVATE) && IsWindow(target);
}

}  // namespace

short GetKeyState(int vk) {
  BYTE k = sys().input().keys[vk & 0xFF];
  // The down bit lands in the sign bit, so a held key gives a negative value; bit 0 is the toggle
  // state.
  return static_cast<short>(((k & kDown) ? 0x8000 : 0) | (k & kToggled));
}

short GetAsyncKeyState(int vk) {
  BYTE k = sys().input().async_keys[vk & 0xFF];
  return static_cast<short>((k & kDown) ? 0x8000 : 0);
}

UINT GetDoubleClickTime() { return sys().input().double_click_time; }
// Zero restores the default of 500 ms.
void SetDoubleClickTime(UINT ms) { sys().input().double_click_time = ms ? ms : 500; }

BOOL TranslateMessage(const MSG* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  // Uses the key state as of the messages read, so a Shift release still waiting in the queue does
  // not change this character.
  BYTE ch = char_of_key(msg->wParam, sys().input().keys);
  if (!ch) return FALSE;
  PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
  return TRUE;
}

void deliver_input(InputEvent event) {
  InputState& in = sys().input();
  // The time is that of delivery, not of reading, so a program slow to read its messages still
  // gets its double-clicks.
  event.time = sys().host().tick_count();
  switch (event.kind) {
    case InputEvent::Kind::kMouseMove:
    case InputEvent::Kind::kButtonDown:
    case InputEvent::Kind::kButtonUp:
      in.mouse = event.pt;
      if (event.kind != InputEvent::Kind::kMouseMove) {
        BYTE& k = in.async_keys[kButtonVk[event.button]];
        k = event.kind == InputEvent::Kind::kButtonDown ? static_cast<BYTE>(k | kDown) : static_cast<BYTE>(k & ~kDown);
      }
      // Moves in a row collapse into the newest. A button or key event between them prevents this,
      // so a press keeps its place among the moves.
      if (event.kind == InputEvent::Kind::kMouseMove && !in.events.empty() &&
          in.events.back().kind == InputEvent::Kind::kMouseMove) {
        in.events.back() = event;
        return;
      }
      break;
    case InputEvent::Kind::kKeyDown: in.async_keys[event.vk & 0xFF] |= kDown; break;
    case InputEvent::Kind::kKeyUp: in.async_keys[event.vk & 0xFF] &= static_cast<BYTE>(~kDown); break;
    case InputEvent::Kind::kChar: break;
  }
  in.events.push_back(event);
}

bool take_input_message(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  InputState& in = sys().input();
  // The index advances only past events that stay queued; after an erase the next event already
  // sits at i.
  for (std::size_t i = 0; i < in.events.size();) {
    InputEvent ev = in.events[i];
    Built b;
    b.keys = in.keys;
    b.click = in.last_click;
    b.menu_key_alone = in.menu_key_alone;
    bool mouse = ev.kind == InputEvent::Kind::kMouseMove || ev.kind == InputEvent::Kind::kButtonDown ||
                 ev.kind == InputEvent::Kind::kButtonUp;
    bool made = mouse ? build_mouse(ev, &b) : build_key(ev, &b);
    // Events outside the filter stay in the queue, and a later one that fits may be taken ahead of
    // them.
    if (made && !in_filter(b.msg, filter, first, last)) {
      ++i;
      continue;
    }
    if (!remove) {
      if (!made) {
        ++i;
        continue;
      }
      *msg = b.msg;
      return true;
    }
    // Removed before any message is sent, because a handler may run its own message loop and come
    // back into this function.
    in.events.erase(in.events.begin() + static_cast<std::ptrdiff_t>(i));
    if (!made) continue;
    // Stored before the handlers run, so GetKeyState inside them already reflects this event.
    in.keys = b.keys;
    in.menu_key_alone = b.menu_key_alone;
    if (mouse) {
      if (b.button_down) in.last_click = b.click;
      // An eaten press is gone from the queue, and the search goes on with the next event.
      if (!before_mouse_message(b)) continue;
    }
    *msg = b.msg;
    return true;
  }
  return false;
}

// The reverse of char_of_key for the US layout. When no key fits it returns false, with *shift
// false and *vk untouched.
bool key_for_char(BYTE ch, UINT* vk, bool* shift) {
  *shift = false;
  if (ch >= 'a' && ch <= 'z') {
    *vk = ch - 'a' + 'A';
    return true;
  }
  if (ch >= 'A' && ch <= 'Z') {
    *vk = ch;
    *shift = true;
    return true;
  }
  if (ch >= '0' && ch <= '9') {
    *vk = ch;
    return true;
  }
  // strchr also finds the terminating zero, so ch itself is tested to keep character 0 from
  // passing as a digit.
  if (const char* d = std::strchr(kShiftedDigits, ch); d && ch) {
    *vk = static_cast<UINT>('0' + (d - kShiftedDigits));
    *shift = true;
    return true;
  }
  if (ch == 13 || ch == '\n') {
    *vk = VK_RETURN;
    return true;
  }
  if (ch == 9) {
    *vk = VK_TAB;
    return true;
  }
  if (ch == 8) {
    *vk = VK_BACK;
    return true;
  }
  if (ch == 27) {
    *vk = VK_ESCAPE;
    return true;
  }
  // Keypad keys are not considered: '+' gives VK_OEM_PLUS with Shift, not VK_ADD. Space has the
  // same character in both columns and so comes without Shift.
  for (const Punctuation& p : kPunctuation) {
    if (p.plain == static_cast<char>(ch) || p.shifted == static_cast<char>(ch)) {
      *vk = p.vk;
      *shift = p.plain != static_cast<char>(ch);
      return true;
    }
  }
  return false;
}

}  // namespace mrv::win
