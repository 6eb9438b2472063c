// The pop-ups of a program: the keyboard handler admits them, this runner starts them one after another on a
// thread of the program's own (a resident's main thread is parked in DOS). Before the outermost one it holds
// the interrupted program stopped, waiting a timer tick at a time while that program is inside a DOS file
// service; a pop-up admitted while another runs (a program whose busy mask lets that happen) runs inside it,
// after its callback and before its state is put back, so the state byte and the pop-up stack come back in
// the order a nested interrupt would leave them. A program whose own main code holds the foreground is not
// interrupted by its callback: it gets the pending hot-key word only.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "dos/runtime/keys/hot_keys.h"

namespace mrv::rt {

class PopupRunner {
 public:
  explicit PopupRunner(Runtime& rt);
  ~PopupRunner();
  PopupRunner(const PopupRunner&) = delete;
  PopupRunner& operator=(const PopupRunner&) = delete;

  // From the keyboard handler, interrupts held off.
  void submit(const PopupRequest& request);
  // Until nothing is queued or running.
  void wait_idle();

 private:
  enum class Hold { kHeld, kNothingToHold, kRefused };
  void loop();
  void run_outermost(const PopupRequest& request);
  void run_nested(const PopupRequest& request, bool call_back);
  Hold hold_interrupted_program();

  Runtime& rt_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<PopupRequest> queue_;
  bool running_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace mrv::rt
