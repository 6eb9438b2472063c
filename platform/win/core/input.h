// Input: the raw mouse and keyboard events that the host delivers, turned into window messages when the queue
// reaches them, and the key state as of the last input message (GetKeyState).
//
// A mouse event goes to the window with the capture, else to the deepest visible, enabled window under the
// point (a disabled child lets the click through to its parent); before a button press in an inactive
// top-level window that window is activated (WM_MOUSEACTIVATE), and every mouse message is preceded by
// WM_SETCURSOR. Two presses on one window of a class with CS_DBLCLKS within the double-click time and the
// double-click rectangle make WM_xBUTTONDBLCLK. Keys go to the focus window, or with no focus to the active
// window as WM_SYSKEYDOWN; Alt turns them into system keys. Consecutive mouse moves are merged.
#pragma once

#include <array>
#include <deque>

#include "platform/win/core/types.h"

namespace mrv::win {

short GetKeyState(int vk);  // down: the high bit; toggled (Caps Lock): the low bit
short GetAsyncKeyState(int vk);
BOOL TranslateMessage(const MSG* msg);  // posts WM_CHAR / WM_SYSCHAR for a key that makes a character (US keys)
UINT GetDoubleClickTime();
void SetDoubleClickTime(UINT ms);

struct InputEvent {
  enum class Kind { kMouseMove, kButtonDown, kButtonUp, kKeyDown, kKeyUp, kChar };
  Kind kind = Kind::kMouseMove;
  POINT pt;        // mouse events: screen
  int button = 0;  // 0 left, 1 right, 2 middle
  UINT vk = 0;     // key events
  BYTE ch = 0;     // kChar: a character typed without a key of the US layout
  DWORD time = 0;
};

struct InputState {
  std::deque<InputEvent> events;
  std::array<BYTE, 256> keys{};        // as of the last input message: 0x80 down, 0x01 toggled
  std::array<BYTE, 256> async_keys{};  // as the host delivered them
  POINT mouse;                         // screen position of the pointer
  bool menu_key_alone = false;         // Alt went down and no other key or button since (it opens the menu bar)
  UINT double_click_time = 500;
  struct Click {
    HWND hwnd;
    UINT message = 0;
    DWORD time = 0;
    POINT pt;
  } last_click;
};

// For the host: an event from the keyboard or the mouse (its time is the current tick count).
void deliver_input(InputEvent event);
// For the queue: the first waiting input event that makes a message within the filter, as that message.
bool take_input_message(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
// The key of the US layout that types the character, and whether Shift is needed; false for none.
bool key_for_char(BYTE ch, UINT* vk, bool* shift);

}  // namespace mrv::win
