/*
 * Runs admitted pop-ups on one thread: submit queues a request, loop takes it, and run_outermost
 * stops the interrupted program around run_nested. A run_nested call first runs its callback, then
 * drains requests that arrived meanwhile, and ends its own pop-up last, so the saved states unwind
 * innermost first. The mutex guards the queue and both flags; code that needs the runtime's
 * interrupt lock too takes that one first.
 */
#include "dos/runtime/keys/popup_runner.h"

#include <chrono>

#include "platform/dos/vpc/machine.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::rt {
namespace {

constexpr auto kTick = std::chrono::milliseconds(55);
constexpr auto kPatience = std::chrono::seconds(10);  // for a program that stays inside DOS

}  // namespace

PopupRunner::PopupRunner(Runtime& rt) : rt_(rt), thread_([this] { loop(); }) {}

PopupRunner::~PopupRunner() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PopupRunner::submit(const PopupRequest& request) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(request);
  }
  changed_.notify_all();
}

void PopupRunner::wait_idle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && !running_; });
}

void PopupRunner::loop() {
  for (;;) {
    PopupRequest request;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      request = queue_.front();
      queue_.pop_front();
      // Set under the same lock that empties the queue, or wait_idle could see an empty queue and
      // no pop-up running.
      running_ = true;
    }
    run_outermost(request);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_ = false;
    }
    changed_.notify_all();
  }
}

void PopupRunner::run_outermost(const PopupRequest& request) {
  Hold hold = hold_interrupted_program();
  // A refused hold skips the callback, but the request must still be ended to give back its state
  // byte and stack.
  run_nested(request, hold != Hold::kRefused);
  if (hold == Hold::kHeld) rt_.kernel.give_back_foreground();
}

void PopupRunner::run_nested(const PopupRequest& request, bool call_back) {
  if (call_back) {
    rt_.links.before_popup(rt_);
    try {
      rt_.keyboard.callback(rt_, request.key);
    } catch (...) {
      // A pop-up that fails ends as if it had returned: the interrupted program must get its machine back.
    }
    rt_.links.after_popup(rt_);
  }
  for (;;) {
    PopupRequest inner;
    {
      // The handler admits with interrupts held off, so no request can slip in between finding the
      // queue empty and end_popup; a pop-up admitted there would have its reserved stack and state
      // bits overwritten.
      std::lock_guard<std::mutex> interrupts_off(rt_.interrupts);
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) {
        end_popup(rt_, request);
        return;
      }
      inner = queue_.front();
      queue_.pop_front();
    }
    run_nested(inner, call_back);
  }
}

PopupRunner::Hold PopupRunner::hold_interrupted_program() {
  auto give_up = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    std::uint16_t foreground = vpc::atomic_word(rt_.machine.dos().foreground_psp).load();
    if (foreground == rt_.control.psp) {
      std::lock_guard<std::mutex> interrupts_off(rt_.interrupts);
      return rt_.control.resident ? Hold::kNothingToHold : Hold::kRefused;
    }
    if (!vpc::find_live_slot(rt_.machine, foreground)) return Hold::kNothingToHold;
    if (rt_.kernel.hold_foreground()) return Hold::kHeld;
    if (std::chrono::steady_clock::now() > give_up) return Hold::kRefused;
    std::this_thread::sleep_for(kTick);
  }
}

}  // namespace mrv::rt
