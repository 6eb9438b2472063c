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
#include <map>
#include <string>
#include <vector>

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

// The process of the other program whose message a window procedure is handling now (posted or sent through
// the desktop registry); 0 while it handles one of this program's own. A receiver that must trust only a
// program it started asks this.
int message_sender();
// For hosts: a message of another program's process, posted to this program's queue or sent to a window.
void post_from_other(int pid, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT send_from_other(int pid, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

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
  int sender = 0;  // of the message being handled
  long since_idle = 0;
  // Devices whose input makes messages (serial ports that notify a window, DOS sessions whose end closes their
  // window), by name: each is looked at whenever the queue is read, and a live host also wakes when one of their
  // descriptors is readable.
  struct Device {
    std::function<void()> poll;
    std::function<std::vector<int>()> fds;
  };
  std::map<std::string, Device> devices;
};

// For hosts: runs fn in the program's thread at its next look at the queue.
void call_in_program(std::function<void()> fn);

}  // namespace mrv::win
