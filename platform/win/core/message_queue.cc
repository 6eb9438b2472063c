/*
 * GetMessage, PeekMessage and WaitMessage read through retrieve, which runs the calls left by the
 * host, polls the devices, and then asks the message sources in a fixed order until one has a
 * message within the filter. Posted messages and the quit flag are kept in the MessageQueue of
 * sys(); input, paint and timer messages come from their own modules at that moment. SendMessage
 * goes past all this and calls the window procedure at once. The pid of another program travels in
 * the message and stands in the queue's sender field while the window procedure runs.
 */
#include "platform/win/core/message_queue.h"

#include <stdexcept>
#include <utility>

#include "platform/win/core/debug_journal.h"
#include "platform/win/core/input.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/system.h"
#include "platform/win/core/timers.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

// Both bounds zero mean no filter; otherwise both are inclusive, so WM_KEYFIRST to WM_KEYLAST
// accepts 0x0100 up to 0x0108.
bool in_range(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

void run_calls() {
  auto& calls = sys().queue().calls;
  while (!calls.empty()) {
    // The call is taken out of the queue before it runs, because it may read messages itself and
    // so come back here; left at the front, it would run a second time. Calls that it adds run in
    // this same loop.
    std::function<void()> fn = std::move(calls.front());
    calls.pop_front();
    fn();
  }
}

bool take_posted(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  auto& posted = sys().queue().posted;
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    // A null filter accepts any window, also messages posted to no window. Messages that are
    // skipped keep their place.
    if ((filter && it->hwnd != filter) || !in_range(it->message, first, last)) continue;
    *msg = *it;
    if (remove) posted.erase(it);
    return true;
  }
  return false;
}

bool take_quit(MSG* msg, UINT first, UINT last, bool remove) {
  MessageQueue& q = sys().queue();
  // WM_QUIT is a flag, not an entry: two calls of PostQuitMessage before a read give one message
  // with the later code. It has no window, so it is found whatever window the caller filters for.
  if (!q.quit || !in_range(WM_QUIT, first, last)) return false;
  *msg = MSG{HWND{}, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, sys().host().tick_count(), sys().input().mouse};
  if (remove) q.quit = false;
  return true;
}

bool take_paint(MSG* msg, HWND filter, UINT first, UINT last) {
  if (!in_range(WM_PAINT, first, last)) return false;
  // There is no remove parameter because reading does not end a paint request: the message comes
  // back until the window has no update region.
  HWND hwnd = window_to_paint(filter);
  if (!hwnd) return false;
  *msg = MSG{hwnd, WM_PAINT, 0, 0, sys().host().tick_count(), sys().input().mouse};
  return true;
}

bool retrieve(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  // Calls and polls come before the search, so that whatever they post is found in this same read.
  run_calls();
  for (auto& [name, device] : sys().queue().devices) device.poll();
  // The short-circuit order is the priority of the sources; moving a term changes which message
  // wins. The timer source takes no range, so WM_TIMER is checked against the filter here.
  bool found = take_posted(msg, filter, first, last, remove) || take_input_message(msg, filter, first, last, remove) ||
               take_quit(msg, first, last, remove) || take_paint(msg, filter, first, last) ||
               (in_range(WM_TIMER, first, last) && take_timer_message(msg, filter, remove));
  MessageQueue& q = sys().queue();
  if (!found) {
    q.since_idle = 0;
    return false;
  }
  // A peek that leaves the message in place must not change what GetMessageTime and GetMessagePos
  // report.
  if (remove) {
    q.last_time = msg->time;
    q.last_pos = msg->pt;
    long limit = sys().options().busy_limit;
    // With a limit of 3 the fourth message removed without an empty read in between throws; a
    // limit of 0 turns the check off.
    if (limit && ++q.since_idle > limit) throw std::runtime_error("the message loop never runs empty");
  }
  return true;
}

void journal_no_window(const char* call, HWND hwnd, UINT message) {
  journal_failure(std::string(call) + ": " + journal_handle(hwnd) + " is no window (message " + std::to_string(message) +
                  ")");
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // The handlers may create or destroy top-level windows, so the loop goes over a snapshot.
    for (HWND top : snapshot_children(GetDesktopWindow())) SendMessage(top, message, wParam, lParam);
    return 0;
  }
  Window* w = find_window(hwnd);
  if (!w) {
    if (!hwnd) return 0;
    // An empty optional means that the host has no answer for this handle; a result of 0 is still
    // an answer.
    if (std::optional<LRESULT> answer = sys().host().send_to_other(hwnd, message, wParam, lParam)) return *answer;
    journal_no_window("SendMessage", hwnd, message);
    return 0;
  }
  if (w->outside) {
    sys().host().outside_effect({OutsideEffect::Kind::kSend, hwnd, message, wParam, lParam, 0});
    return 0;
  }
  return CallWindowProc(w->proc, hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND top : snapshot_children(GetDesktopWindow())) PostMessage(top, message, wParam, lParam);
    return TRUE;
  }
  if (hwnd) {
    Window* w = find_window(hwnd);
    if (!w) {
      if (sys().host().post_to_other(hwnd, message, wParam, lParam)) return TRUE;
      journal_no_window("PostMessage", hwnd, message);
      return FALSE;
    }
    if (w->outside) {
      sys().host().outside_effect({OutsideEffect::Kind::kPost, hwnd, message, wParam, lParam, 0});
      return TRUE;
    }
  }
  // Time and pointer position are those of the posting, not of the later read.
  sys().queue().posted.push_back({hwnd, message, wParam, lParam, sys().host().tick_count(), sys().input().mouse});
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND parent, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(parent, id), message, wParam, lParam);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  while (!retrieve(msg, hwnd, first, last, true)) sys().host().wait_for_work(next_timer_due());
  return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  return retrieve(msg, hwnd, first, last, (flags & PM_REMOVE) != 0);
}

void WaitMessage() {
  MSG msg;
  if (!retrieve(&msg, HWND{}, 0, 0, false)) sys().host().wait_for_work(next_timer_due());
}

LRESULT DispatchMessage(const MSG* msg) {
  // A nonzero lParam is the timer's own procedure. It is tested before the window lookup because
  // such a timer may have no window.
  if (msg->message == WM_TIMER && msg->lParam) {
    TIMERPROC proc(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  Window* w = find_window(msg->hwnd);
  // The window may have been destroyed after the message was posted or read; the message is then
  // dropped.
  if (!w || w->outside) return 0;
  if (!msg->sender) return CallWindowProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  MessageQueue& q = sys().queue();
  // The former value is put back afterwards because dispatching nests: if a handler for pid 5 runs
  // a loop that dispatches a message of pid 8, message_sender() gives 5, then 8, then 5 again.
  const int outer = std::exchange(q.sender, msg->sender);
  LRESULT result = CallWindowProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  q.sender = outer;
  return result;
}

int message_sender() { return sys().queue().sender; }

void post_from_other(int pid, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find_window(hwnd);
  if (!w || w->outside) return;
  // The pid is stored in the message, as the handler runs only when DispatchMessage gets to it.
  MSG msg{hwnd, message, wParam, lParam, sys().host().tick_count(), sys().input().mouse, pid};
  sys().queue().posted.push_back(msg);
}

LRESULT send_from_other(int pid, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find_window(hwnd);
  if (!w || w->outside) return 0;
  MessageQueue& q = sys().queue();
  const int outer = std::exchange(q.sender, pid);
  LRESULT result = CallWindowProc(w->proc, hwnd, message, wParam, lParam);
  q.sender = outer;
  return result;
}

void PostQuitMessage(int exit_code) {
  MessageQueue& q = sys().queue();
  q.quit = true;
  q.quit_code = exit_code;
}

DWORD GetMessageTime() { return sys().queue().last_time; }

DWORD GetMessagePos() {
  POINT p = sys().queue().last_pos;
  // Each coordinate is cut to 16 bits, so x = -1 becomes 0xFFFF and a reader has to sign-extend
  // it.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

bool RunModalLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& pretranslate,
                  const std::function<void()>& on_idle) {
  MSG msg;
  while (!ended()) {
    if (on_idle && !PeekMessage(&msg, HWND{}, 0, 0, PM_NOREMOVE)) {
      on_idle();
      // on_idle may have ended the loop; without this test GetMessage would go on to wait for a
      // message that nobody needs.
      if (ended()) break;
    }
    if (!GetMessage(&msg, HWND{}, 0, 0)) {
      // Reading WM_QUIT cleared the flag, so it is set again with the same exit code for the next
      // loop out.
      PostQuitMessage(msg.wParam);
      return false;
    }
    if (pretranslate && pretranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return true;
}

void call_in_program(std::function<void()> fn) { sys().queue().calls.push_back(std::move(fn)); }

}  // namespace mrv::win
