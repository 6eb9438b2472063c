#include "platform/win/x11/x11_desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/win/core/debug_journal.h"
#include "platform/win/core/focus.h"
#include "platform/win/core/input.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/services/clipboard.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_pos.h"
#include "platform/win/x11/x11_impl.h"
#include "platform/win/x11/x11_keys.h"

namespace mrv::win {
namespace {

// How long SendMessage to another program waits for its answer.
constexpr int kSendTimeoutMs = 5000;

// Requests on windows that went away meanwhile (focus, a grab) fail harmlessly; no error ends the program.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// A broken connection (the server gone) must not end the program inside Xlib: the exit handler only notes it, so
// that the program's loop ends and its own exit steps run, while Xlib's later calls on the display do nothing.
int note_io_error(Display*) { return 0; }
void note_lost_display(Display*, void* state) { static_cast<X11State*>(state)->lost = true; }

InputEvent mouse(InputEvent::Kind kind, POINT at, int button = 0) {
  InputEvent e;
  e.kind = kind;
  e.pt = at;
  e.button = button;
  return e;
}

InputEvent key(InputEvent::Kind kind, UINT vk) {
  InputEvent e;
  e.kind = kind;
  e.vk = vk;
  return e;
}

// The key of the US layout that types the character is the key pressed: the layer's own translation gives the
// same character, so the key goes in as a key.
bool layer_types_it(UINT vk, BYTE ch) {
  UINT us;
  bool shift;
  return key_for_char(ch, &us, &shift) && us == vk;
}

void key_event(XKeyEvent& k, bool press) {
  KeySym base = XLookupKeysym(&k, 0);
  UINT vk = vk_of_keysym(base);
  if (!press) {
    if (vk) deliver_input(key(InputEvent::Kind::kKeyUp, vk));
    return;
  }
  char text[16];
  KeySym typed = NoSymbol;
  XLookupString(&k, text, sizeof text, &typed, nullptr);
  BYTE ch = ansi_of_keysym(typed);
  bool command = (k.state & (ControlMask | Mod1Mask)) != 0;
  if (!command && types_unstorable(typed)) {
    call_in_program([] { MessageBeep(0); });
    return;
  }
  if (vk && (command || !ch || layer_types_it(vk, ch))) {
    deliver_input(key(InputEvent::Kind::kKeyDown, vk));
  } else if (ch) {
    InputEvent e;
    e.kind = InputEvent::Kind::kChar;
    e.ch = ch;
    deliver_input(e);
  }
}

void button_event(const XWindow& w, const XButtonEvent& b, bool press) {
  if (b.button < 1 || b.button > 3) return;  // the wheel had no message in Windows 3.1
  int button = b.button == 1 ? 0 : b.button == 3 ? 1 : 2;
  POINT at{w.at.left + b.x, w.at.top + b.y};
  deliver_input(mouse(InputEvent::Kind::kMouseMove, at));
  deliver_input(mouse(press ? InputEvent::Kind::kButtonDown : InputEvent::Kind::kButtonUp, at, button));
}

// The window manager moved or sized the window: the layer follows, unless it is where the layer put it.
void configure_event(XWindow& w, HWND h, const XConfigureEvent& c) {
  Window* t = find_window(h);
  if (!t || (t->style & WS_MINIMIZE) || w.override_redirect) return;
  RECT wanted = w.at;
  if (c.send_event) wanted = {c.x, c.y, c.x + rect_width(wanted), c.y + rect_height(wanted)};
  wanted.right = wanted.left + c.width;
  wanted.bottom = wanted.top + c.height;
  if (EqualRect(&wanted, &w.at)) return;
  w.at = wanted;
  call_in_program([h, wanted] {
    SetWindowPos(h, HWND{}, wanted.left, wanted.top, rect_width(wanted), rect_height(wanted),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  });
}

void handle_event(X11State& x, XEvent& e) {
  if (handle_selection_event(x, e)) return;
  HWND h = window_of(x, e.xany.window);
  auto found = x.windows.find(static_cast<WORD>(h));
  if (found == x.windows.end()) return;
  XWindow& w = found->second;
  switch (e.type) {
    case Expose: w.exposed = true; break;
    case MapNotify: w.viewable = true; break;
    case UnmapNotify: w.viewable = false; break;
    case ButtonPress:
      x.behind = false;
      // Another program took the X focus: the click brings it back to the window that becomes active, also
      // when that window was active all along (no window manager does it for us under a bare X server).
      if (!x.has_focus) x.focused = HWND{};
      button_event(w, e.xbutton, true);
      break;
    case ButtonRelease: button_event(w, e.xbutton, false); break;
    case MotionNotify:
      deliver_input(mouse(InputEvent::Kind::kMouseMove, {w.at.left + e.xmotion.x, w.at.top + e.xmotion.y}));
      break;
    case KeyPress:
      x.behind = false;
      key_event(e.xkey, true);
      break;
    case KeyRelease: key_event(e.xkey, false); break;
    case FocusOut:
      if (e.xfocus.mode == NotifyNormal && e.xfocus.detail != NotifyInferior) {
        x.has_focus = false;
        publish_windows(x);
      }
      break;
    case FocusIn: {
      const bool asked = e.xany.window == x.focus_asked;
      if (asked) x.focus_asked = 0;
      if (!x.has_focus) {
        x.has_focus = true;
        publish_windows(x);
      }
      // The answer to the program's own focus request is no user's doing: arriving late, after the program
      // activated another program's window, it must neither bring this program back in front nor activate
      // its window again.
      if (asked) break;
      x.behind = false;
      if (h != GetActiveWindow() && IsWindowEnabled(h) && !IsIconic(h) && !w.override_redirect) {
        x.focused = h;
        call_in_program([h] {
          if (IsWindow(h) && IsWindowEnabled(h)) SetActiveWindow(h);
        });
      }
      break;
    }
    case ClientMessage:
      if (e.xclient.message_type == x.wm_protocols && static_cast<Atom>(e.xclient.data.l[0]) == x.wm_delete &&
          IsWindowEnabled(h))
        PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case ConfigureNotify: configure_event(w, h, e.xconfigure); break;
  }
}

void handle_pending(X11State& x) {
  while (!x.held.empty()) {
    XEvent e = x.held.front();
    x.held.pop_front();
    handle_event(x, e);
  }
  while (XPending(x.display)) {
    XEvent e;
    XNextEvent(x.display, &e);
    handle_event(x, e);
  }
}

void serve_registry(X11State& x) {
  if (!x.registry) return;
  for (const ArrivedMessage& m : x.registry->receive()) {
    if (!m.sent) {
      post_from_other(m.from_pid, m.hwnd, m.message, m.wParam, m.lParam);
      continue;
    }
    DesktopRegistry* registry = x.registry.get();
    call_in_program(
        [registry, m] { registry->reply(m, send_from_other(m.from_pid, m.hwnd, m.message, m.wParam, m.lParam)); });
  }
}

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

}  // namespace

bool x11_wanted() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// The clipboard's text crosses to other programs of the X server as the CLIPBOARD selection.
class SelectionBridge : public ClipboardBridge {
 public:
  explicit SelectionBridge(X11State& x) : x_(x) {}
  void text_set(const std::string& text) override { own_clipboard(x_, text); }
  std::optional<std::string> text_wanted() override { return read_clipboard(x_); }

 private:
  X11State& x_;
};

struct X11Desktop::Impl {
  ~Impl() {
    if (current) connect_clipboard(nullptr);
    current.reset();
    system.reset();
    for (auto& [h, w] : x.windows) release_window(x, w);
    if (x.helper) XDestroyWindow(x.display, x.helper);
    x.registry.reset();
    if (x.display) XCloseDisplay(x.display);
  }
  X11State x;
  SelectionBridge bridge{x};
  std::optional<System> system;
  std::optional<CurrentSystem> current;
};

X11Desktop::X11Desktop(SystemOptions options, const char* display) : impl_(std::make_unique<Impl>()) {
  X11State& x = impl_->x;
  x.display = XOpenDisplay(display);
  if (!x.display) throw std::runtime_error(std::string("cannot open the X display ") + (display ? display : ""));
  XSetErrorHandler(ignore_error);
  XSetIOErrorHandler(note_io_error);
  XSetIOErrorExitHandler(x.display, note_lost_display, &x);
  x.screen = DefaultScreen(x.display);
  x.visual = DefaultVisual(x.display, x.screen);
  x.depth = DefaultDepth(x.display, x.screen);
  if (x.visual->c_class != TrueColor) throw std::runtime_error("the X display has no true-colour visual");
  int major, minor;
  Bool pixmaps;
  x.shm = XShmQueryVersion(x.display, &major, &minor, &pixmaps);
  x.wm_protocols = atom(x.display, "WM_PROTOCOLS");
  x.wm_delete = atom(x.display, "WM_DELETE_WINDOW");
  x.motif_hints = atom(x.display, "_MOTIF_WM_HINTS");
  x.net_wm_name = atom(x.display, "_NET_WM_NAME");
  x.utf8 = atom(x.display, "UTF8_STRING");
  x.net_wm_state = atom(x.display, "_NET_WM_STATE");
  x.net_wm_above = atom(x.display, "_NET_WM_STATE_ABOVE");
  x.clipboard_selection = atom(x.display, "CLIPBOARD");
  x.targets = atom(x.display, "TARGETS");
  x.selection_property = atom(x.display, "MAROVANE_SELECTION");
  x.helper = XCreateSimpleWindow(x.display, RootWindow(x.display, x.screen), -10, -10, 1, 1, 0, 0, 0);
  XkbSetDetectableAutoRepeat(x.display, True, nullptr);  // a held key repeats presses without releases
  options.screen_width = DisplayWidth(x.display, x.screen);
  options.screen_height = DisplayHeight(x.display, x.screen);
  impl_->system.emplace(static_cast<Host&>(*this), options);
  impl_->current.emplace(*impl_->system);
  connect_clipboard(&impl_->bridge);
  try {
    x.registry = std::make_unique<DesktopRegistry>(DesktopRegistry::default_folder());
    impl_->system->windows().table.limit_to(x.registry->first_slot(), x.registry->end_slot());
  } catch (const std::exception& e) {
    journal_failure(std::string("no desktop registry, so no other program is in reach: ") + e.what());
  }
}

X11Desktop::~X11Desktop() = default;

System& X11Desktop::system() { return *impl_->system; }

void X11Desktop::present() { present_windows(impl_->x); }

DWORD X11Desktop::tick_count() {
  auto since = std::chrono::steady_clock::now() - impl_->x.start;
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

bool X11Desktop::display_lost() const { return impl_->x.lost; }

void X11Desktop::wait_for_work(std::optional<DWORD> next_timer_due) {
  X11State& x = impl_->x;
  if (x.lost) {
    // The program is told once; its exit steps may still wait for timers, but never on the dead connection.
    if (!x.quit_posted) {
      x.quit_posted = true;
      journal_failure("the connection to the X display was lost");
      PostQuitMessage(1);
      return;
    }
    int timeout = 100;
    if (next_timer_due) timeout = std::clamp<std::int32_t>(static_cast<std::int32_t>(*next_timer_due - tick_count()), 0, 100);
    pollfd fd{x.registry ? x.registry->socket_fd() : -1, POLLIN, 0};
    poll(&fd, 1, timeout);
    serve_registry(x);
    return;
  }
  present();
  if (!x.held.empty() || XPending(x.display)) {
    handle_pending(x);
    return;
  }
  int timeout = -1;
  if (next_timer_due) {
    auto left = static_cast<std::int32_t>(*next_timer_due - tick_count());
    timeout = std::max<std::int32_t>(left, 0);
  }
  std::vector<pollfd> fds = {{ConnectionNumber(x.display), POLLIN, 0}};
  if (x.registry) fds.push_back({x.registry->socket_fd(), POLLIN, 0});
  for (auto& [name, device] : system().queue().devices)
    for (int fd : device.fds()) fds.push_back({fd, POLLIN, 0});
  poll(fds.data(), fds.size(), timeout);
  handle_pending(x);
  serve_registry(x);
}

void X11Desktop::outside_effect(const OutsideEffect& effect) {
  if (effect.kind == OutsideEffect::Kind::kBeep) {
    XBell(impl_->x.display, 0);
    XFlush(impl_->x.display);
  }
  if (effect.kind == OutsideEffect::Kind::kWakeScreen) {
    XResetScreenSaver(impl_->x.display);
    XForceScreenSaver(impl_->x.display, ScreenSaverReset);
    XFlush(impl_->x.display);
  }
}

std::string X11Desktop::display_name() { return DisplayString(impl_->x.display); }
bool X11Desktop::shares_windows() { return impl_->x.registry != nullptr; }

std::vector<OtherWindow> X11Desktop::other_windows() {
  return impl_->x.registry ? impl_->x.registry->others() : std::vector<OtherWindow>{};
}

std::optional<OtherWindow> X11Desktop::other_window(HWND hwnd) {
  return impl_->x.registry ? impl_->x.registry->other(hwnd) : std::nullopt;
}

bool X11Desktop::post_to_other(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!impl_->x.registry) return false;
  publish_windows(impl_->x);  // the other program sees this one's windows as they are, to answer them
  if (message == WM_ACTIVATE && wParam != WA_INACTIVE) impl_->x.behind = true;
  return impl_->x.registry->post(hwnd, message, wParam, lParam);
}

std::optional<LRESULT> X11Desktop::send_to_other(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DesktopRegistry* registry = impl_->x.registry.get();
  if (!registry || registry->is_own(hwnd)) return std::nullopt;
  publish_windows(impl_->x);
  return registry->send(hwnd, message, wParam, lParam, kSendTimeoutMs, [registry](const ArrivedMessage& m) {
    registry->reply(m, send_from_other(m.from_pid, m.hwnd, m.message, m.wParam, m.lParam));
  });
}

}  // namespace mrv::win
