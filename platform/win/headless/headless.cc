/*
 * Runs a program against a desktop held in memory, with a test as its user. The program has its
 * own thread, but the two take turns: program_turn_, under mutex_, says whose turn it is, and the
 * program gives it back when its message loop would wait or when it ends. Input calls queue their
 * events and then settle(), which lets the program work until it waits again; with no program
 * running, the calling thread pumps the messages itself.
 */
#include "platform/win/headless/headless.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "platform/win/core/cursors.h"
#include "platform/win/core/input.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

// Thrown in the program's thread to unwind it when the desktop goes away; no std::exception, so that the
// program's own handlers let it pass.
struct ProgramStopped {};

constexpr long kSettleLimit = 1000000;

// Compares by signed difference, so it holds across the wrap of the 32-bit clock: a = 5 is after b
// = 0xFFFFFFFB, as a - b is 10. The two times must lie less than 2^31 ms apart.
bool at_or_after(DWORD a, DWORD b) { return static_cast<std::int32_t>(a - b) >= 0; }

InputEvent mouse_event(InputEvent::Kind kind, POINT at, HeadlessDesktop::Button button = HeadlessDesktop::Button::kLeft) {
  InputEvent e;
  e.kind = kind;
  e.pt = at;
  e.button = static_cast<int>(button);
  return e;
}

InputEvent key_event(InputEvent::Kind kind, UINT vk) {
  InputEvent e;
  e.kind = kind;
  e.vk = vk;
  return e;
}

SystemOptions with_busy_limit(SystemOptions options) {
  if (!options.busy_limit) options.busy_limit = kSettleLimit;
  return options;
}

}  // namespace

std::string JournalEntry::describe() const {
  char buf[96];
  switch (effect.kind) {
    case OutsideEffect::Kind::kBeep: std::snprintf(buf, sizeof buf, "beep %u", static_cast<unsigned>(effect.beep)); break;
    case OutsideEffect::Kind::kWakeScreen: std::snprintf(buf, sizeof buf, "wake screen"); break;
    case OutsideEffect::Kind::kSend:
    case OutsideEffect::Kind::kPost:
      std::snprintf(buf, sizeof buf, "%s %u w=%u l=%ld", effect.kind == OutsideEffect::Kind::kSend ? "send" : "post",
                    static_cast<unsigned>(effect.message), static_cast<unsigned>(effect.wParam),
                    static_cast<long>(effect.lParam));
      break;
  }
  return buf;
}

HeadlessDesktop::HeadlessDesktop(SystemOptions options)
    : system_(*this, with_busy_limit(options)), current_(system_) {}

// The thread uses the members, and a std::thread destroyed while joinable ends the process, so it
// is stopped and joined first.
HeadlessDesktop::~HeadlessDesktop() { stop_program(); }

void HeadlessDesktop::start(std::function<int()> program) {
  if (running()) throw std::logic_error("a program is running already");
  if (program_.joinable()) program_.join();
  {
    std::lock_guard lock(mutex_);
    program_alive_ = true;
    // Set before the thread exists; otherwise wait_for_test_turn() below could find it the test's
    // turn and return before the program has run.
    program_turn_ = true;
    error_ = nullptr;
  }
  program_ = std::thread([this, program = std::move(program)] {
    CurrentSystem current(system_);
    {
      std::lock_guard lock(mutex_);
      program_id_ = std::this_thread::get_id();
    }
    int code = 0;
    // An exception may not leave a thread's function, so it is carried to the test's thread;
    // ProgramStopped is dropped and the exit code stays 0.
    std::exception_ptr error;
    try {
      code = program();
    } catch (const ProgramStopped&) {
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    exit_code_ = code;
    error_ = error;
    program_alive_ = false;
    program_turn_ = false;
    turn_changed_.notify_all();
  });
  wait_for_test_turn();
}

bool HeadlessDesktop::running() const {
  std::lock_guard lock(mutex_);
  return program_alive_;
}

void HeadlessDesktop::wait_for_test_turn() {
  std::exception_ptr error;
  {
    std::unique_lock lock(mutex_);
    turn_changed_.wait(lock, [&] { return !program_turn_; });
    std::swap(error, error_);
  }
  // After the block, as running() locks mutex_ itself, and before the rethrow, so that a failed
  // program leaves no thread behind to join.
  if (!running() && program_.joinable()) program_.join();
  if (error) std::rethrow_exception(error);
}

// Call it only while a program runs, as settle() and send() make sure: with none, nobody would
// clear program_turn_ and the wait would not end.
void HeadlessDesktop::resume() {
  {
    std::lock_guard lock(mutex_);
    program_turn_ = true;
  }
  turn_changed_.notify_all();
  wait_for_test_turn();
}

// The program sleeps inside this call until the test resumes it. The wait time is not used, since
// advance() moves the clock. Any other thread gets an exception rather than a wait that nobody
// would end.
void HeadlessDesktop::wait_for_work(std::optional<DWORD>) {
  if (std::this_thread::get_id() != program_id_ || !program_alive_)
    throw std::logic_error("the message loop would wait, with no test to hand control to");
  std::unique_lock lock(mutex_);
  program_turn_ = false;
  turn_changed_.notify_all();
  turn_changed_.wait(lock, [&] { return program_turn_; });
  // Unwinds the program's stack from inside its message loop, so that its destructors run before
  // stop_program() joins the thread.
  if (stopping_) throw ProgramStopped{};
}

void HeadlessDesktop::stop_program() {
  if (!program_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    program_turn_ = true;
  }
  turn_changed_.notify_all();
  program_.join();
}

void HeadlessDesktop::pump_here() {
  MSG msg;
  long n = 0;
  while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Keeps the exit code and goes on, so messages still queued behind the quit are handled too.
      quit_code_ = msg.wParam;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (++n > kSettleLimit) throw std::runtime_error("the windows never stop making messages");
  }
}

void HeadlessDesktop::settle() {
  if (running())
    resume();
  else
    pump_here();
}

// Stops at each due time on the way. From 100, with a timer every 100 ms next due at 200,
// advance(250) stops at 200 and 300 and ends at 350. The first settle() lets waiting messages set
// or kill timers before the next one is looked up.
void HeadlessDesktop::advance(DWORD ms) {
  DWORD target = now_ + ms;
  settle();
  while (true) {
    std::optional<DWORD> due = next_timer_due();
    if (!due || !at_or_after(target, *due)) break;
    if (at_or_after(*due, now_)) now_ = *due;
    settle();
  }
  now_ = target;
  settle();
}

LRESULT HeadlessDesktop::send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!running()) {
    LRESULT r = SendMessage(hwnd, message, wParam, lParam);
    settle();
    return r;
  }
  // Shared, not a local: if this call throws below, the program may still finish handling the
  // message later and write its result.
  auto result = std::make_shared<std::optional<LRESULT>>();
  call_in_program([=] { *result = SendMessage(hwnd, message, wParam, lParam); });
  resume();
  // Empty when handling the message led to a wait, as a modal loop does, so control came back too
  // soon.
  if (!*result) throw std::logic_error("the program waited before the sent message returned; post it instead");
  return **result;
}

void HeadlessDesktop::post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessage(hwnd, message, wParam, lParam);
  settle();
}

POINT HeadlessDesktop::to_screen(HWND hwnd, POINT client) const {
  POINT o = client_origin(hwnd);
  return {o.x + client.x, o.y + client.y};
}

void HeadlessDesktop::deliver(const InputEvent& event) { deliver_input(event); }

void HeadlessDesktop::move_mouse(HWND hwnd, POINT client) {
  deliver(mouse_event(InputEvent::Kind::kMouseMove, to_screen(hwnd, client)));
  settle();
}

void HeadlessDesktop::press(HWND hwnd, POINT client, Button button) {
  POINT at = to_screen(hwnd, client);
  deliver(mouse_event(InputEvent::Kind::kMouseMove, at));
  deliver(mouse_event(InputEvent::Kind::kButtonDown, at, button));
  settle();
}

void HeadlessDesktop::release(HWND hwnd, POINT client, Button button) {
  POINT at = to_screen(hwnd, client);
  deliver(mouse_event(InputEvent::Kind::kMouseMove, at));
  deliver(mouse_event(InputEvent::Kind::kButtonUp, at, button));
  settle();
}

void HeadlessDesktop::click(HWND hwnd, POINT client, Button button) {
  POINT at = to_screen(hwnd, client);
  deliver(mouse_event(InputEvent::Kind::kMouseMove, at));
  deliver(mouse_event(InputEvent::Kind::kButtonDown, at, button));
  deliver(mouse_event(InputEvent::Kind::kButtonUp, at, button));
  settle();
}

void HeadlessDesktop::double_click(HWND hwnd, POINT client) {
  POINT at = to_screen(hwnd, client);
  deliver(mouse_event(InputEvent::Kind::kMouseMove, at));
  for (int i = 0; i < 2; ++i) {
    deliver(mouse_event(InputEvent::Kind::kButtonDown, at));
    deliver(mouse_event(InputEvent::Kind::kButtonUp, at));
  }
  settle();
}

// Both ends become screen points before the press, so a window that moves under the drag does not
// shift the path. Multiplying before dividing lands the last step on the end: 0 to 10 in 3 steps
// gives 3, 6, 10.
void HeadlessDesktop::drag(HWND hwnd, POINT from, POINT to, int steps) {
  POINT start = to_screen(hwnd, from), end = to_screen(hwnd, to);
  press(hwnd, from);
  for (int i = 1; i <= steps; ++i) {
    POINT p{start.x + (end.x - start.x) * i / steps, start.y + (end.y - start.y) * i / steps};
    deliver(mouse_event(InputEvent::Kind::kMouseMove, p));
    settle();
  }
  deliver(mouse_event(InputEvent::Kind::kButtonUp, end));
  settle();
}

void HeadlessDesktop::key_down(UINT vk) {
  deliver(key_event(InputEvent::Kind::kKeyDown, vk));
  settle();
}

void HeadlessDesktop::key_up(UINT vk) {
  deliver(key_event(InputEvent::Kind::kKeyUp, vk));
  settle();
}

void HeadlessDesktop::key(UINT vk, std::initializer_list<UINT> held) {
  for (UINT h : held) deliver(key_event(InputEvent::Kind::kKeyDown, h));
  deliver(key_event(InputEvent::Kind::kKeyDown, vk));
  deliver(key_event(InputEvent::Kind::kKeyUp, vk));
  for (auto it = std::rbegin(held); it != std::rend(held); ++it) deliver(key_event(InputEvent::Kind::kKeyUp, *it));
  settle();
}

void HeadlessDesktop::type(std::string_view text) {
  for (char c : text) {
    UINT vk;
    bool shift;
    // A character with no key goes in as a character event; the cast keeps codes above 127 from
    // turning negative.
    if (!key_for_char(static_cast<BYTE>(c), &vk, &shift)) {
      InputEvent e;
      e.kind = InputEvent::Kind::kChar;
      e.ch = static_cast<BYTE>(c);
      deliver(e);
      continue;
    }
    if (shift) deliver(key_event(InputEvent::Kind::kKeyDown, VK_SHIFT));
    deliver(key_event(InputEvent::Kind::kKeyDown, vk));
    deliver(key_event(InputEvent::Kind::kKeyUp, vk));
    if (shift) deliver(key_event(InputEvent::Kind::kKeyUp, VK_SHIFT));
  }
  settle();
}

std::string HeadlessDesktop::text(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return {};
  if (w->outside) return w->text;
  auto length = static_cast<std::size_t>(send(hwnd, WM_GETTEXTLENGTH, 0, 0));
  // One more for the zero byte, which WM_GETTEXT counts in its size; the text may still come out
  // shorter than announced, so it is cut at the first zero.
  std::string buffer(length + 1, '\0');
  send(hwnd, WM_GETTEXT, static_cast<WPARAM>(buffer.size()), ParamRef(buffer.data()));
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

HWND HeadlessDesktop::find(LPCSTR class_name, LPCSTR title) const { return FindWindow(class_name, title); }
HWND HeadlessDesktop::child(HWND parent, int id) const { return GetDlgItem(parent, id); }
std::vector<Timer> HeadlessDesktop::timers(HWND hwnd) const { return window_timers(hwnd); }
WORD HeadlessDesktop::cursor_id() const { return cursor_stock_id(GetCursor()); }

// Reads from the surface of the top-level window, once pending work is done. With that window at
// (100, 100) and the client area at (104, 123), client point (5, 5) is surface pixel (9, 28).
COLORREF HeadlessDesktop::pixel(HWND hwnd, POINT client) {
  settle();
  HWND top = top_level_of(hwnd);
  Window* t = find_window(top);
  if (!t || !t->surface) return CLR_INVALID;
  POINT at = to_screen(hwnd, client), base = window_origin(top);
  return t->surface->pixel(at.x - base.x, at.y - base.y);
}

Surface HeadlessDesktop::picture(HWND hwnd) {
  settle();
  Window* w = find_window(hwnd);
  Window* t = find_window(top_level_of(hwnd));
  if (!w || !t || !t->surface) return {};
  RECT r = screen_rect(*w);
  POINT base = window_origin(t->hwnd);
  Surface out(rect_width(r), rect_height(r), false);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      COLORREF c = t->surface->pixel(r.left - base.x + x, r.top - base.y + y);
      if (c != CLR_INVALID) out.set_pixel(x, y, c);
    }
  return out;
}

Surface HeadlessDesktop::screen() {
  settle();
  return composed_screen();
}

HWND HeadlessDesktop::add_outside_window(LPCSTR class_name, LPCSTR title, int pid) {
  return create_outside_window(class_name, title, pid);
}

void HeadlessDesktop::activate_outside(HWND hwnd) {
  // At most one of these outside windows is active afterwards; a handle that is none of them, such
  // as null, leaves none active.
  for (HWND top : snapshot_children(GetDesktopWindow()))
    if (Window* w = find_window(top); w && w->outside) w->outside_active = top == hwnd;
}

void HeadlessDesktop::post_from(int pid, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  post_from_other(pid, hwnd, message, wParam, lParam);
  settle();
}

void HeadlessDesktop::outside_effect(const OutsideEffect& effect) { journal_.push_back({effect, now_}); }

}  // namespace mrv::win
