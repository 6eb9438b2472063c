// The X11 desktop on an X server of the test's own: the sample dialog in a real X window looks as it does
// headless, takes a click and typed text; two programs exchange message 1065 through the desktop registry; the
// clipboard crosses between two programs as the CLIPBOARD selection.
#include "platform/win/x11/x11_desktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/win/services/clipboard.h"
#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "platform/win/x11/sample/sample_programs.h"
#include "tests/temp_dir.h"
#include "tests/xvfb_server.h"

// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include "tests/x11_screen.h"
#include <X11/keysym.h>

namespace mrv::win {
namespace {

// The test server's screen gets this size and each screenshot covers the same area, so a pixel's
// position in a screenshot is its position on the screen.
constexpr int kWidth = 640, kHeight = 480;

// The display opened here is a second connection beside that of the desktop under test, so the
// tests see what the server holds and not what the desktop believes.
class X11DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, but TearDown still runs.
    if (!server_.available()) GTEST_SKIP() << "no X server for the test: " << testing::kXvfb << " is not installed";
    display_ = testing::open_test_display(server_.display());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    // Null after a skip, and after a test that closed the connection itself; a second
    // XCloseDisplay on the same connection would be an error.
    if (display_) XCloseDisplay(display_);
  }

  ::Window shown_window(const char* name, int timeout_ms = 10000) {
    return testing::shown_window(display_, name, timeout_ms);
  }
  Surface screenshot() { return testing::screen_surface(display_, kWidth, kHeight); }

  // Sends the key to w itself, whatever window has the X focus. The event's state stays 0, so no
  // Shift is reported and only keysyms of unshifted keys can be typed this way.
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
    // Xlib keeps requests in a buffer; without the flush the keys could stay there while the test
    // waits for the program's answer.
    XFlush(display_);
  }

  void send_click(::Window w, int x, int y) { testing::click_window(display_, w, x, y); }

  testing::XvfbServer server_{kWidth, kHeight};
  testing::TempDir runtime_;
  Display* display_ = nullptr;
};

// Lets the program's loop run for about ms milliseconds, as a program's message loop would.
void pump(int ms) {
  // The timer makes WaitMessage return even when nothing else happens. The loop counts waits and
  // not time: pump(100) is ten waits, and other messages can end some of them sooner than 10 ms.
  UINT timer = SetTimer(HWND{}, 0, 10, nullptr);
  for (int waited = 0; waited < ms; waited += 10) {
    WaitMessage();
    MSG msg;
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // A timer without a window is known only by the number SetTimer returned; left running, it would
  // go on waking later loops.
  KillTimer(HWND{}, timer);
}

// Global because a window procedure is a plain function and can capture nothing; a test clears it
// just before the messages it wants to see.
std::vector<UINT> commands_seen;

LRESULT owner_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low four bits of a system command's wParam are the system's own, so they are masked off
  // before comparing: 0xF012 counts as 0xF010. DefWindowProc still gets the full value and carries
  // the command out.
  if (message == WM_SYSCOMMAND) commands_seen.push_back(wParam & 0xFFF0);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The block is one byte longer than the text for the terminating zero, by which readers of CF_TEXT
// find the end. Once SetClipboardData has taken the block it belongs to the clipboard, so it is
// not freed here.
void put_text(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(HWND{}));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

// No value means that the clipboard could not be opened or holds no text, which differs from an
// empty text. The string is copied while the block is locked and the clipboard open, since the
// block stays the clipboard's.
std::optional<std::string> read_text() {
  if (!OpenClipboard(HWND{})) return std::nullopt;
  std::optional<std::string> text;
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

// Right and bottom are exclusive, as in any RECT. Both surfaces are read at the same coordinates,
// so they must share one origin, here the screen's corner.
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
  // The child prints where its OK button is on the screen; waiting for the line also waits until
  // the dialog exists.
  auto ok = program.line();
  ASSERT_TRUE(ok);
  int ok_x, ok_y;
  ASSERT_EQ(std::sscanf(ok->c_str(), "ok %d %d", &ok_x, &ok_y), 2);
  ::Window w = shown_window("Sample");
  ASSERT_NE(w, 0u);
  XWindowAttributes a;
  // X gives a window's place relative to its parent. No window manager has put a frame around it
  // here, so the parent is the root and the place compares directly with GetWindowRect.
  XGetWindowAttributes(display_, w, &a);
  EXPECT_EQ(a.x, r.left);
  EXPECT_EQ(a.y, r.top);
  EXPECT_EQ(a.width, rect_width(r));
  EXPECT_EQ(a.height, rect_height(r));

  Surface live;
  int differ = 0;
  // At most 100 tries 50 ms apart, about five seconds; the last count is the one checked below.
  for (int i = 0; i < 100; ++i) {  // until the server has the painted picture
    live = screenshot();
    differ = differing_pixels(live, headless, r);
    if (differ < 20) break;
    usleep(50000);
  }
  // Written before the check, so a failure leaves both pictures to compare.
  write_png(live, std::string(MRV_WIN_X11_TEST_OUTPUT_DIR) + "/x11_sample_dialog.png");
  write_png(headless, std::string(MRV_WIN_X11_TEST_OUTPUT_DIR) + "/headless_sample_dialog.png");
  EXPECT_LT(differ, 20) << "pixels of the dialog that differ from its headless picture (the caret may)";

  // The text goes first because the click on OK ends the dialog; X keeps the order of events sent
  // over one connection. The button's screen position less the window's gives the click: a button
  // at 160, 200 in a window at 100, 80 is clicked at 60, 120.
  for (KeySym k : {XK_h, XK_e, XK_l, XK_l, XK_o}) send_key(w, k);
  send_click(w, ok_x - a.x, ok_y - a.y);
  EXPECT_EQ(program.line(), "text hello");
  EXPECT_EQ(program.wait(), 0);
  // The headless copy of the dialog is still open and is dismissed with its cancel command.
  desk.post(dlg, WM_COMMAND, IDCANCEL, 0);
  std::fclose(quiet);
}

TEST_F(X11DesktopTest, TwoProgramsExchangeMessage1065ThroughFindWindowAndPostMessage) {
  // Both programs get the same runtime folder, through which they find each other. The monitor's
  // first line is read before the client starts, so its window exists when the client looks for
  // it.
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

TEST_F(X11DesktopTest, PopUpsAreOverrideRedirectAndGrabThePointerOwnedWindowsAreTransients) {
  // Set before the desktop is made, so that it meets the programs of this test and not those of
  // the user's session.
  setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  X11Desktop desk(SystemOptions{}, server_.display().c_str());
  WNDCLASS wc;
  wc.lpfnWndProc = owner_proc;
  wc.lpszClassName = "Owner";
  // A system colour's index plus one can stand for a brush; the one added keeps colour 0 apart
  // from a null brush.
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  RegisterClass(&wc);
  HWND owner = CreateWindow("Owner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, HWND{}, HMENU{},
                            HINSTANCE{}, 0);
  // The caption is what makes this pop-up an ordinary window to X; the menu below has only a
  // border and so becomes override-redirect.
  HWND dialog = CreateWindow("Owner", "Owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 100, 60, owner, HMENU{},
                             HINSTANCE{}, 0);
  // This desktop runs on the test's own thread: nothing is shown or answered except while the test
  // pumps, and shown_window does not pump.
  pump(100);
  ::Window owner_x = shown_window("Owner"), dialog_x = shown_window("Owned");
  ASSERT_NE(owner_x, 0u);
  ASSERT_NE(dialog_x, 0u);
  ::Window transient_for = 0;
  XGetTransientForHint(display_, dialog_x, &transient_for);
  EXPECT_EQ(transient_for, owner_x);
  XWindowAttributes a;
  XGetWindowAttributes(display_, dialog_x, &a);
  EXPECT_FALSE(a.override_redirect);

  HWND menu = CreateWindow("Owner", "Menu", WS_POPUP | WS_BORDER | WS_VISIBLE, 20, 30, 80, 100, owner, HMENU{},
                           HINSTANCE{}, 0);
  pump(100);
  ::Window menu_x = shown_window("Menu");
  ASSERT_NE(menu_x, 0u);
  XGetWindowAttributes(display_, menu_x, &a);
  EXPECT_TRUE(a.override_redirect);
  // The test's own connection tries to grab the pointer, which the server refuses while another
  // client holds it.
  EXPECT_EQ(XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                         0, 0, CurrentTime),
            AlreadyGrabbed);  // the pop-up holds the pointer
  // Destroying the window is not enough for the check that follows; the pump lets the desktop give
  // the pointer up at the server. The grab then succeeds, so the test must release it itself.
  DestroyWindow(menu);
  pump(100);
  EXPECT_EQ(XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                         0, 0, CurrentTime),
            GrabSuccess);
  XUngrabPointer(display_, CurrentTime);

  // The window manager's close button: WM_DELETE_WINDOW becomes the close command.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = owner_x;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  // With format 32 Xlib takes the items as C longs, even where a long has 64 bits.
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  // An event sent with mask 0 goes to the client that made the window, whatever events it
  // selected.
  XSendEvent(display_, owner_x, False, 0, &e);
  XFlush(display_);
  // Nothing is handled between the sending and the pump, so the list then holds just what the
  // close request caused.
  commands_seen.clear();
  pump(200);
  EXPECT_EQ(commands_seen, (std::vector<UINT>{SC_CLOSE}));
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(IsWindow(dialog));  // owned windows go with their owner
}

// With no window manager to move the X focus, a click into this program's window after another program took
// the focus gives it back, also when the window was the active one all along.
TEST_F(X11DesktopTest, AClickTakesTheFocusBackFromAnotherProgram) {
  setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  X11Desktop desk(SystemOptions{}, server_.display().c_str());
  WNDCLASS wc;
  wc.lpfnWndProc = owner_proc;
  wc.lpszClassName = "Owner";
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  RegisterClass(&wc);
  CreateWindow("Owner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 300, 200, HWND{}, HMENU{}, HINSTANCE{},
               0);
  pump(100);
  const ::Window owner_x = shown_window("Owner");
  ASSERT_NE(owner_x, 0u);
  // Pumps between looks, as the desktop under test can only ask for the focus while this thread's
  // loop runs. It gives up after 500 looks.
  auto focus_reaches = [this](::Window wanted) {
    for (int i = 0; i < 500; ++i) {
      ::Window focus = 0;
      int revert = 0;
      XGetInputFocus(display_, &focus, &revert);
      if (focus == wanted) return true;
      pump(20);
    }
    return false;
  };
  ASSERT_TRUE(focus_reaches(owner_x));

  testing::ChildProgram other(MRV_WIN_X11_SAMPLE, {"window"}, server_.display(), runtime_.path());
  ASSERT_EQ(other.line(), "shown");
  const ::Window other_x = shown_window("Lost");
  ASSERT_NE(other_x, 0u);
  // Without this the last check would prove nothing, as the focus might never have left the first
  // window.
  ASSERT_TRUE(focus_reaches(other_x)) << "the other program takes the focus for its new window";

  // The middle of the 300 by 200 window, in its own coordinates.
  send_click(owner_x, 150, 100);
  EXPECT_TRUE(focus_reaches(owner_x)) << "typed keys go to the window clicked";
}

TEST_F(X11DesktopTest, AMinimizedWindowIsASmallXWindowShowingItsIconAndTitle) {
  setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  X11Desktop desk(SystemOptions{}, server_.display().c_str());
  WNDCLASS wc;
  wc.lpfnWndProc = owner_proc;
  wc.lpszClassName = "Owner";
  // The colours checked at the end are those of this stock icon.
  wc.hIcon = LoadIcon(HINSTANCE{}, IDI_HAND);
  RegisterClass(&wc);
  HWND w = CreateWindow("Owner", "Monitor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, HWND{}, HMENU{},
                        HINSTANCE{}, 0);
  pump(50);
  ShowWindow(w, SW_MINIMIZE);
  pump(200);
  RECT icon;
  GetWindowRect(w, &icon);
  ::Window x = shown_window("Monitor");
  ASSERT_NE(x, 0u);
  XWindowAttributes a;
  XGetWindowAttributes(display_, x, &a);
  // The X window also holds the title, so it may be wider than the icon, up to the icon spacing,
  // and must be taller.
  EXPECT_LE(a.width, GetSystemMetrics(SM_CXICONSPACING));
  EXPECT_GT(a.height, rect_height(icon));  // the title below
  Surface shot = screenshot();
  write_png(shot, std::string(MRV_WIN_X11_TEST_OUTPUT_DIR) + "/x11_icon.png");
  // Row 16 of the icon is red near its left edge and white at column 16, so a blank or misplaced
  // picture fails.
  EXPECT_EQ(shot.pixel(icon.left + 3, icon.top + 16), RGB(255, 0, 0));
  EXPECT_EQ(shot.pixel(icon.left + 16, icon.top + 16), RGB(255, 255, 255));
}

TEST_F(X11DesktopTest, AResizeFromOutsideRemakesTheWindowsPicture) {
  testing::ChildProgram program(MRV_WIN_X11_SAMPLE, {"window"}, server_.display(), runtime_.path());
  ASSERT_EQ(program.line(), "shown");
  ::Window w = shown_window("Lost");
  ASSERT_NE(w, 0u);
  XWindowAttributes before;
  XGetWindowAttributes(display_, w, &before);
  // As a window manager's border drag would: the X window first, the program learns of it after.
  XResizeWindow(display_, w, 400, 160);
  // Waits until the server has carried the resize out, so each screenshot below is of the larger
  // window.
  XSync(display_, False);
  // Probes inside the client area: in the part the window had before, and in the part it gained.
  const POINT probes[] = {{before.x + 100, before.y + 100}, {before.x + 360, before.y + 140}};
  Surface shot;
  int white = 0;
  for (int i = 0; i < 100 && white < 2; ++i) {
    usleep(50000);
    shot = screenshot();
    // Counted afresh for each screenshot: both probes must be white in the same picture.
    white = 0;
    for (POINT p : probes) white += shot.pixel(p.x, p.y) == RGB(255, 255, 255);
  }
  write_png(shot, std::string(MRV_WIN_X11_TEST_OUTPUT_DIR) + "/x11_outside_resize.png");
  EXPECT_EQ(white, 2) << "the client area is drawn whole at the new size";
  XWindowAttributes after;
  // Read again after the repaint: the program must have kept the new size and not put its old one
  // back.
  XGetWindowAttributes(display_, w, &after);
  EXPECT_EQ(after.width, 400);
  EXPECT_EQ(after.height, 160);
}

TEST_F(X11DesktopTest, ALostConnectionEndsTheProgramsLoopSoItsOwnExitStepsRun) {
  testing::ChildProgram program(MRV_WIN_X11_SAMPLE, {"window"}, server_.display(), runtime_.path());
  ASSERT_EQ(program.line(), "shown");
  ASSERT_NE(shown_window("Lost"), 0u);
  // Xlib's default answer to a broken connection is to exit the process, which would end the test
  // along with the server.
  XCloseDisplay(display_);  // the test's own connection goes first
  // Keeps TearDown from closing it again.
  display_ = nullptr;
  server_.stop();
  EXPECT_EQ(program.line(), "ended 1") << "the loop ends with WM_QUIT (1) instead of Xlib's exit";
  EXPECT_EQ(program.line(), "lost 1");
  EXPECT_EQ(program.wait(), 0) << "the program chose its own exit";
}

TEST_F(X11DesktopTest, ClipboardTextCrossesBetweenProgramsAsTheSelection) {
  setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  // Byte 0x96 is a dash in code page 1252 but a control code in Latin-1, so a plain copy of byte
  // values to Unicode would show. The space after each escape matters: a digit there would be read
  // as part of it.
  const std::string text = "Caf\xE9 \x96 12/31/93\r\nline 2";
  // 1: the second program has read the text and put its own; 2: the first has read that. got needs
  // no lock, as it is written before step becomes 1 and read after.
  std::atomic<int> step{0};
  std::optional<std::string> got;
  X11Desktop first(SystemOptions{}, server_.display().c_str());
  put_text(text);
  EXPECT_EQ(read_text(), text);
  std::thread second_program([&] {
    // Made inside the thread, since a desktop belongs to the thread that made it.
    X11Desktop second(SystemOptions{}, server_.display().c_str());
    got = read_text();  // the first program answers while its loop waits
    put_text("from the second");
    step = 1;
    while (step < 2) pump(20);  // and now this one answers
  });
  while (step < 1) pump(20);
  EXPECT_EQ(got, text);
  pump(100);  // the first program hears that it lost the selection
  EXPECT_EQ(read_text(), "from the second");
  // Only after the read: the second program has to keep pumping to hand its text over.
  step = 2;
  second_program.join();
}

}  // namespace
}  // namespace mrv::win
