// The X11 desktop on an X server of the test's own: the sample dialog in a real X window looks as it does
// headless, takes a click and typed text; two programs exchange message 1065 through the desktop registry; the
// clipboard crosses between two programs as the CLIPBOARD selection.
#include "platform/win/x11/x11_desktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/win/clipboard_text.h"
#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless.h"
#include "platform/win/win16.h"
#include "platform/win/x11/sample/sample_programs.h"
#include "tests/temp_dir.h"
#include "tests/xvfb_server.h"

// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace mrv::win {
namespace {

constexpr int kWidth = 640, kHeight = 480;

class X11DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.available()) GTEST_SKIP() << "no X server for the test: " << testing::kXvfb << " is not installed";
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  // The top-level X window with that name once it is shown, within timeout_ms.
  ::Window shown_window(const char* name, int timeout_ms = 10000) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
      ::Window root, parent, *children = nullptr;
      unsigned count = 0;
      XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
      ::Window found = 0;
      for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes a;
        if (XFetchName(display_, children[i], &title) && title && std::string(title) == name &&
            XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable)
          found = children[i];
        if (title) XFree(title);
      }
      if (children) XFree(children);
      if (found) return found;
      usleep(20000);
    }
    return 0;
  }

  Surface screenshot() {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    Surface s(kWidth, kHeight, false);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        unsigned long p = XGetPixel(image, x, y);
        s.set_pixel(x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      }
    XDestroyImage(image);
    return s;
  }

  void send_key(::Window w, KeySym sym) {
    for (int type : {KeyPress, KeyRelease}) {
      XEvent e{};
      e.xkey.type = type;
      e.xkey.display = display_;
      e.xkey.window = w;
      e.xkey.root = DefaultRootWindow(display_);
      e.xkey.keycode = XKeysymToKeycode(display_, sym);
      e.xkey.same_screen = True;
      XSendEvent(display_, w, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(display_);
  }

  void send_click(::Window w, int x, int y) {
    for (int type : {ButtonPress, ButtonRelease}) {
      XEvent e{};
      e.xbutton.type = type;
      e.xbutton.display = display_;
      e.xbutton.window = w;
      e.xbutton.root = DefaultRootWindow(display_);
      e.xbutton.button = Button1;
      e.xbutton.x = x;
      e.xbutton.y = y;
      e.xbutton.same_screen = True;
      XSendEvent(display_, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    XFlush(display_);
  }

  testing::XvfbServer server_{kWidth, kHeight};
  testing::TempDir runtime_;
  Display* display_ = nullptr;
};

int differing_pixels(const Surface& a, const Surface& b, const RECT& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

TEST_F(X11DesktopTest, TheSampleDialogLooksAsHeadlessAndTakesAClickAndTypedText) {
  // The same dialog headless, for its picture and its place.
  HeadlessDesktop desk;
  std::FILE* quiet = std::fopen("/dev/null", "w");
  desk.start([quiet] { return run_sample_dialog(quiet); });
  HWND dlg = desk.find(nullptr, "Sample");
  ASSERT_TRUE(dlg);
  RECT r;
  GetWindowRect(dlg, &r);
  Surface headless = desk.screen();

  testing::ChildProgram program(MRV_WIN_X11_SAMPLE, {"dialog"}, server_.display(), runtime_.path());
  auto ok = program.line();
  ASSERT_TRUE(ok);
  int ok_x, ok_y;
  ASSERT_EQ(std::sscanf(ok->c_str(), "ok %d %d", &ok_x, &ok_y), 2);
  ::Window w = shown_window("Sample");
  ASSERT_NE(w, 0u);
  XWindowAttributes a;
  XGetWindowAttributes(display_, w, &a);
  EXPECT_EQ(a.x, r.left);
  EXPECT_EQ(a.y, r.top);
  EXPECT_EQ(a.width, rect_width(r));
  EXPECT_EQ(a.height, rect_height(r));

  Surface live;
  int differ = 0;
  for (int i = 0; i < 100; ++i) {  // until the server has the painted picture
    live = screenshot();
    differ = differing_pixels(live, headless, r);
    if (differ < 20) break;
    usleep(50000);
  }
  write_png(live, std::string(MRV_WIN_X11_TEST_OUTPUT_DIR) + "/x11_sample_dialog.png");
  write_png(headless, std::string(MRV_WIN_X11_TEST_OUTPUT_DIR) + "/headless_sample_dialog.png");
  EXPECT_LT(differ, 20) << "pixels of the dialog that differ from its headless picture (the caret may)";

  for (KeySym k : {XK_h, XK_e, XK_l, XK_l, XK_o}) send_key(w, k);
  send_click(w, ok_x - a.x, ok_y - a.y);
  EXPECT_EQ(program.line(), "text hello");
  EXPECT_EQ(program.wait(), 0);
  desk.post(dlg, WM_COMMAND, IDCANCEL, 0);
  std::fclose(quiet);
}

TEST_F(X11DesktopTest, TwoProgramsExchangeMessage1065ThroughFindWindowAndPostMessage) {
  testing::ChildProgram monitor(MRV_WIN_X11_SAMPLE, {"monitor"}, server_.display(), runtime_.path());
  auto line = monitor.line();
  ASSERT_TRUE(line);
  unsigned monitor_hwnd;
  ASSERT_EQ(std::sscanf(line->c_str(), "monitor %u", &monitor_hwnd), 1);
  testing::ChildProgram client(MRV_WIN_X11_SAMPLE, {"client"}, server_.display(), runtime_.path());
  EXPECT_EQ(client.line(), "found " + std::to_string(monitor_hwnd));  // the same handle in both programs
  EXPECT_EQ(client.line(), "answer 42");                              // SendMessage waited for the answer
  EXPECT_EQ(monitor.line(), "1065 w=7 l=12");
  EXPECT_EQ(client.line(), "1065 w=1025 l=3");
  EXPECT_EQ(client.wait(), 0);
  EXPECT_EQ(monitor.wait(), 0);  // the client's WM_CLOSE reached it too
}

TEST_F(X11DesktopTest, ClipboardTextCrossesToAnotherProgramAsTheSelection) {
  setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  const std::string text = "Caf\xE9 \x96 12/31/93\r\nline 2";
  std::atomic<bool> read{false};
  std::optional<std::string> got;
  {
    X11Desktop owner(SystemOptions{}, server_.display().c_str());
    put_clipboard_text(text);
    EXPECT_EQ(get_clipboard_text(), text);
    std::thread reader([&] {
      X11Desktop other(SystemOptions{}, server_.display().c_str());
      got = get_clipboard_text();
      read = true;
    });
    SetTimer(HWND{}, 1, 20, nullptr);
    MSG msg;
    while (!read) {  // the owner answers the request while its loop waits
      WaitMessage();
      while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    reader.join();
  }
  EXPECT_EQ(got, text);
}

}  // namespace
}  // namespace mrv::win
