// HeadlessDesktop: the windowing system without a screen, for tests.
//
// It has a virtual screen of a given size and a virtual clock that moves only when the test says so. A program
// (its WinMain, say) runs on a thread of its own, but never at the same time as the test: whenever its message
// loop would wait, also inside a modal loop, control comes back to the test, which can then look at the
// windows, give input, send or post messages, or advance the clock, after which the program runs until it
// would wait again. Without a program the test's own thread is the program: windows created by the test are
// served by settle(), which dispatches until nothing is left to do.
//
// What the system does outside itself (beeps, messages to windows of other programs) goes into a journal.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/win/gdi/surface.h"
#include "platform/win/core/system.h"
#include "platform/win/core/timers.h"
#include "platform/win/core/types.h"

namespace mrv::win {

struct InputEvent;

struct JournalEntry {
  OutsideEffect effect;
  DWORD time = 0;
  std::string describe() const;  // "beep 0", "post 0x0421 w=1 l=0 to Mrvwin", ...
};

class HeadlessDesktop : private Host {
 public:
  explicit HeadlessDesktop(SystemOptions options = {});
  ~HeadlessDesktop() override;
  HeadlessDesktop(const HeadlessDesktop&) = delete;
  HeadlessDesktop& operator=(const HeadlessDesktop&) = delete;

  System& system() { return system_; }

  // Starts the program and runs it until it waits or ends. An exception that ends the program reaches the test
  // at the call that let the program run.
  void start(std::function<int()> program);
  bool running() const;
  int exit_code() const { return exit_code_; }
  // Without a program: the exit code of a WM_QUIT that settle() met.
  std::optional<int> quit_code() const { return quit_code_; }
  // Lets the program (or, without one, this thread) work until nothing is left to do.
  void settle();

  DWORD now() const { return now_; }
  // Moves the clock on, stopping at every time a timer is due and letting the program work there.
  void advance(DWORD ms);
  // Moves the clock on without letting the program run, as if it had been busy; its timers fire once when it
  // next reads its queue.
  void move_clock(DWORD ms) { now_ += ms; }

  // From outside the program. send throws std::logic_error when the program waits before it returns (for
  // instance in a modal dialog): post such a message instead.
  LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // Input at a point in a window's client area.
  enum class Button { kLeft = 0, kRight = 1, kMiddle = 2 };
  void move_mouse(HWND hwnd, POINT client);
  void press(HWND hwnd, POINT client, Button button = Button::kLeft);
  void release(HWND hwnd, POINT client, Button button = Button::kLeft);
  void click(HWND hwnd, POINT client, Button button = Button::kLeft);
  void double_click(HWND hwnd, POINT client);
  void drag(HWND hwnd, POINT from, POINT to, int steps = 4);
  void key_down(UINT vk);
  void key_up(UINT vk);
  void key(UINT vk, std::initializer_list<UINT> held = {});  // held: keys kept down around it (VK_CONTROL)
  void type(std::string_view text);

  // The windows as they are now.
  std::string text(HWND hwnd);
  HWND find(LPCSTR class_name, LPCSTR title) const;
  HWND child(HWND parent, int id) const;
  std::vector<Timer> timers(HWND hwnd) const;
  WORD cursor_id() const;  // the stock number of the current cursor (32512 for the arrow)
  // Pixels after pending painting: one pixel of a client area, a window with its children, the whole screen.
  COLORREF pixel(HWND hwnd, POINT client);
  Surface picture(HWND hwnd);
  Surface screen();

  // A window of another program, found by FindWindow; what it is sent or posted goes to the journal.
  HWND add_outside_window(LPCSTR class_name, LPCSTR title, int pid = 0);
  // The user works in that outside window now, or (none) in the program again.
  void activate_outside(HWND hwnd);
  // A message posted to the program by another program's process, as the desktop registry brings one.
  void post_from(int pid, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  const std::vector<JournalEntry>& journal() const { return journal_; }
  void clear_journal() { journal_.clear(); }

 private:
  DWORD tick_count() override { return now_; }
  void wait_for_work(std::optional<DWORD> next_timer_due) override;
  void outside_effect(const OutsideEffect& effect) override;

  void deliver(const InputEvent& event);
  POINT to_screen(HWND hwnd, POINT client) const;
  void resume();
  void wait_for_test_turn();
  void pump_here();
  void stop_program();

  System system_;
  CurrentSystem current_;
  DWORD now_ = 0;
  std::vector<JournalEntry> journal_;
  std::optional<int> quit_code_;

  std::thread program_;
  std::thread::id program_id_;
  mutable std::mutex mutex_;
  std::condition_variable turn_changed_;
  bool program_turn_ = false;
  bool program_alive_ = false;
  bool stopping_ = false;
  std::exception_ptr error_;
  int exit_code_ = 0;
};

}  // namespace mrv::win
