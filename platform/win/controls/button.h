// The button control's behaviour, shared by the standard BUTTON class and the companion library's look-alikes:
// push buttons, check boxes and radio buttons (plain, automatic, three-state), group boxes and owner-drawn
// buttons. It presses on a click or the space bar and notifies its parent with BN_CLICKED when released over
// it; automatic kinds change their check first (an automatic radio button clears the others of its group).
// Owner-drawn buttons ask their parent to draw them with WM_DRAWITEM. Every WM_SETTEXT repaints at once.
#pragma once

#include <string>
#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

struct ButtonLook {
  DWORD type = 0;  // the BS_ kind
  DWORD style = 0;
  bool pressed = false;
  bool focused = false;
  bool enabled = true;
  int check = 0;
  std::string text;
  RECT rect;  // the client area
};

// Draws a button of a given look: fills its whole area (except a group box's inside).
using ButtonPainter = void (*)(HWND hwnd, HDC hdc, const ButtonLook& look);

LRESULT button_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ButtonPainter painter);
void paint_standard_button(HWND hwnd, HDC hdc, const ButtonLook& look);

// The buttons of the radio group a button belongs to (from the WS_GROUP control before it up to the next).
std::vector<HWND> group_of(HWND hwnd);

}  // namespace mrv::win
