/*
 * Each control's state lives wholly in its window words, and the helpers below and twirl_proc pass
 * nothing else between them. A press captures the mouse, records the button, steps once and starts
 * a timer. Mouse moves then only switch the over flag, which both the timer tick and the painting
 * consult, and release ends the press. Every step goes through SendMessage to the parent, so the
 * window may be gone or the press ended by the time step returns.
 */
#include "platform/win/controls/twirl.h"

#include <algorithm>

#include "platform/win/core/cursors.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/core/focus.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/timers.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

// Window words.
constexpr int kLowWord = 0;
constexpr int kHighWord = 2;
constexpr int kPosWord = 4;
constexpr int kPressedWord = 6;  // 0 none, 1 up, 2 down
constexpr int kOverWord = 8;     // the mouse is over the pressed button
// Five words of two bytes at offsets 0 to 8; another word needs this raised as well.
constexpr int kExtra = 10;

constexpr UINT kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 400;
constexpr UINT kNextRepeat = 100;

// The cast brings the sign back: a stored 0xFFFF reads as -1, so a range may go below zero.
short word(HWND hwnd, int index) { return static_cast<short>(GetWindowWord(hwnd, index)); }
void set_word(HWND hwnd, int index, int value) { SetWindowWord(hwnd, index, static_cast<WORD>(value)); }

// std::clamp needs its lower bound not above its upper one. With a range given as 10 to 5 the
// upper bound becomes 10, and the result is 10.
int clamp_pos(HWND hwnd, int pos) {
  return std::clamp(pos, static_cast<int>(word(hwnd, kLowWord)),
                    static_cast<int>(std::max(word(hwnd, kLowWord), word(hwnd, kHighWord))));
}

// 1 for the upper button, 2 for the lower.
int button_at(HWND hwnd, POINT p) {
  // Only the height counts: 24 pixels give rows 0 to 11 to the upper button and 12 on to the
  // lower. A point outside also gets an answer, so WM_MOUSEMOVE tests the rectangle first.
  RECT r;
  GetClientRect(hwnd, &r);
  return p.y < rect_height(r) / 2 ? 1 : 2;
}

void step(HWND hwnd, int button) {
  int low = word(hwnd, kLowWord), high = word(hwnd, kHighWord), pos = word(hwnd, kPosWord);
  if (button == 1)
    pos = pos >= high ? low : pos + 1;
  else
    pos = pos <= low ? high : pos - 1;
  // Stored before the parent is told, so that a parent asking for the position inside WM_COMMAND
  // gets the new one.
  set_word(hwnd, kPosWord, pos);
  SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
              MAKELONG(hwnd, static_cast<WORD>(pos)));
}

// Row i, counted from the tip, is 2 * i + 1 pixels wide. The upper half of a 16 by 24 control is
// 16 by 13, so size is min(4, 4) and the rows are 1, 3, 5 and 7 wide.
void draw_arrow(HDC hdc, RECT r, bool up, bool enabled) {
  // A system colour number plus one stands for that colour's brush, so there is no brush to create
  // or delete.
  HBRUSH brush = HBRUSH(static_cast<WORD>((enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT) + 1));
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int size = std::max(1, std::min(rect_width(r) / 4, rect_height(r) / 3));
  for (int i = 0; i < size; ++i) {
    int y = up ? cy - size / 2 + i : cy + size / 2 - i;
    RECT line{cx - i, y, cx + i + 1, y + 1};
    FillRect(hdc, &line, brush);
  }
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  bool enabled = IsWindowEnabled(hwnd) != 0;
  // The button looks pressed only while the mouse is over it, though the press itself goes on.
  int pressed = word(hwnd, kOverWord) ? word(hwnd, kPressedWord) : 0;
  int mid = rect_height(r) / 2;
  // The halves share row mid, so the two frames meet in a single line: rows 0 to 12 and 12 to 23
  // for a height of 24.
  RECT halves[2] = {{r.left, r.top, r.right, mid + 1}, {r.left, mid, r.right, r.bottom}};
  for (int i = 0; i < 2; ++i) {
    RECT h = halves[i];
    FillRect(hdc, &h, HBRUSH(static_cast<WORD>((pressed == i + 1 ? COLOR_BTNSHADOW : COLOR_BTNFACE) + 1)));
    FrameRect(hdc, &h, HBRUSH(static_cast<WORD>(COLOR_WINDOWFRAME + 1)));
    draw_arrow(hdc, h, i == 0, enabled);
  }
  EndPaint(hwnd, &ps);
}

// The over word may keep its old value, as it has no effect once the pressed word is 0.
void release(HWND hwnd) {
  KillTimer(hwnd, kRepeatTimer);
  set_word(hwnd, kPressedWord, 0);
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT twirl_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: set_word(hwnd, kHighWord, 100); return 0;
    case TWM_SETRANGE:
      set_word(hwnd, kLowWord, static_cast<short>(LOWORD(static_cast<DWORD>(lParam))));
      set_word(hwnd, kHighWord, static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
      set_word(hwnd, kPosWord, clamp_pos(hwnd, word(hwnd, kPosWord)));
      return 0;
    case TWM_GETRANGE: return MAKELONG(GetWindowWord(hwnd, kLowWord), GetWindowWord(hwnd, kHighWord));
    case TWM_SETPOS: {
      int before = word(hwnd, kPosWord);
      set_word(hwnd, kPosWord, clamp_pos(hwnd, static_cast<short>(wParam)));
      return before;
    }
    case TWM_GETPOS: return word(hwnd, kPosWord);
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses comes as this message, and it must step like
    // the first.
    case WM_LBUTTONDBLCLK: {
      int button = button_at(hwnd, MAKEPOINT(static_cast<DWORD>(lParam)));
      SetCapture(hwnd);
      set_word(hwnd, kPressedWord, button);
      set_word(hwnd, kOverWord, 1);
      InvalidateRect(hwnd, nullptr, FALSE);
      step(hwnd, button);
      // The parent may have destroyed the control or ended the press during step; a timer started
      // then would have nothing to stop it.
      if (IsWindow(hwnd) && word(hwnd, kPressedWord)) SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (word(hwnd, kPressedWord)) {
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p = MAKEPOINT(static_cast<DWORD>(lParam));
        // Sliding onto the other button counts as leaving: it neither presses that one nor steps.
        bool over = PtInRect(&r, p) && button_at(hwnd, p) == word(hwnd, kPressedWord);
        if (over != (word(hwnd, kOverWord) != 0)) {
          set_word(hwnd, kOverWord, over);
          InvalidateRect(hwnd, nullptr, FALSE);
        }
      }
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && word(hwnd, kPressedWord)) {
        // The same timer id replaces the 400 ms wait with 100 ms. This comes before step, after
        // which the window may no longer exist.
        SetTimer(hwnd, kRepeatTimer, kNextRepeat, nullptr);
        // The timer runs on while the mouse is away, so stepping resumes when it comes back.
        if (word(hwnd, kOverWord)) step(hwnd, word(hwnd, kPressedWord));
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      if (word(hwnd, kPressedWord)) release(hwnd);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    // The two halves cover the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd); return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void register_twirl_class(HINSTANCE library) {
  WNDCLASS wc;
  // CS_GLOBALCLASS lets other modules than the library create the control.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = twirl_proc;
  wc.cbWndExtra = kExtra;
  wc.hInstance = library;
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  wc.lpszClassName = kTwirlClass;
  RegisterClass(&wc);
}

void unregister_twirl_class(HINSTANCE library) { UnregisterClass(kTwirlClass, library); }

}  // namespace mrv::win
