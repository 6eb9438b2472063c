// Messages: sending (a direct, re-entrant call of the window procedure), posting, and the one queue, read in the
// order of Windows 3.1: posted messages in the order posted, then input, then WM_QUIT, then WM_PAINT for a
// window with an update region, then WM_TIMER for a timer that is due. WM_PAINT and WM_TIMER are made when they
// are read, so they never wait in the queue ahead of anything.
//
// A message loop that finds nothing to do waits in the host, which for tests means that the test takes over
// until it gives the program something to do. Calls from outside the program's thread (a test sending a
// message) wait at the head of the queue and run inside GetMessage or PeekMessage, as a message sent by another
// task did.
#pragma once

#include <deque>
#include <functional>

#include "platform/win/core/types.h"

namespace mrv::win {

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // hwnd 0 posts to the queue itself
LRESULT SendDlgItemMessage(HWND parent, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);  // FALSE for WM_QUIT
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exit_code);
void WaitMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();  // MAKELONG(x, y) on the screen

// A modal loop of our own, for dialogs, message boxes and menus: reads and dispatches messages until ended()
// holds. pretranslate may take a message first (IsDialogMessage); on_idle runs each time the queue is empty
// before the loop waits. A WM_QUIT ends the loop and is posted again for the loop outside; then it returns false.
bool RunModalLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& pretranslate = {},
                  const std::function<void()>& on_idle = {});

struct MessageQueue {
  std::deque<MSG> posted;
  bool quit = false;
  int quit_code = 0;
  std::deque<std::function<void()>> calls;
  DWORD last_time = 0;
  POINT last_pos;
  long since_idle = 0;
};

// For hosts: runs fn in the program's thread at its next look at the queue.
void call_in_program(std::function<void()> fn);

}  // namespace mrv::win
