// The predefined controls (BUTTON, STATIC, EDIT, SCROLLBAR) and the dialog class, registered in every system as
// global classes of instance 0, and what the controls share: their state in the window words (the font's
// handle first), the colours their parent gives them (WM_CTLCOLOR), and their notifications (WM_COMMAND with
// the control's handle and a code in lParam).
#pragma once

#include <cstring>
#include <string>

#include "platform/win/core/types.h"
#include "platform/win/core/window.h"

namespace mrv::win {

// Run by the system as it starts, with the system current.
void register_system_classes();

// The sizes of the controls' states, their classes' window words.
inline constexpr int kButtonStateSize = 6;
inline constexpr int kStaticStateSize = 2;
inline constexpr int kEditStateSize = 16;
inline constexpr int kScrollBarStateSize = 24;

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT static_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT scroll_bar_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Helpers for the controls' own code.

// A control's state, kept in its window words (the class reserves sizeof(State) of them).
template <class State>
State control_state(HWND hwnd) {
  State s{};
  Window* w = find_window(hwnd);
  if (w && w->extra.size() >= sizeof(State)) std::memcpy(&s, w->extra.data(), sizeof(State));
  return s;
}
template <class State>
void set_control_state(HWND hwnd, const State& s) {
  Window* w = find_window(hwnd);
  if (w && w->extra.size() >= sizeof(State)) std::memcpy(w->extra.data(), &s, sizeof(State));
}

HFONT control_font(HWND hwnd);  // the font set with WM_SETFONT, 0 for the system font
void set_control_font(HWND hwnd, HFONT font);
// Selects the control's font into the DC; the font selected before.
HFONT select_control_font(HDC hdc, HWND hwnd);
// Asks the parent for the control's colours (WM_CTLCOLOR of that kind, set into the DC); the brush to fill with.
HBRUSH control_brush(HWND hwnd, HDC hdc, WORD kind);
void notify_parent(HWND hwnd, WORD code);
std::string window_text(HWND hwnd);
// The character that follows the first single "&" of a text, in capitals; 0 for none.
char mnemonic_of(const std::string& text);
// Repaints the control now, when it is shown.
void repaint_now(HWND hwnd);
// Presses a button as its mnemonic or an arrow key in its group does: a push button notifies its parent; a
// check box or radio button takes the focus and changes as a click changes it.
void click_button(HWND hwnd);

}  // namespace mrv::win
