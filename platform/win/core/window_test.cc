/*
 * Drives the window layer through a headless desktop and compares the exact messages that windows
 * receive with expected lists. Windows of the fixture's two classes share one procedure, which
 * writes a line per listed message into a vector reached through the global `trace`; the fixture
 * points it at its own log. `take()` lets the desktop settle and then empties that log, so a test
 * calls it once to drop setup noise and again after the action under test. The remaining tests
 * read state back directly: rectangles, z-order, focus, class data, pixels and metrics.
 */
#include "platform/win/core/window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win/core/cursors.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/core/focus.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/headless/headless.h"
#include "platform/win/core/input.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window_class.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

// Messages worth seeing, by window title.
std::vector<std::string>* trace = nullptr;
// Messages missing from this table leave no line, so the exact lists below say nothing about them.
// Adding an entry here can break expectations in tests that have nothing to do with it.
const std::map<UINT, const char*> kTraced = {
    {WM_NCCREATE, "NCCREATE"},   {WM_CREATE, "CREATE"},         {WM_SIZE, "SIZE"},         {WM_MOVE, "MOVE"},
    {WM_DESTROY, "DESTROY"},     {WM_NCDESTROY, "NCDESTROY"},   {WM_SETFOCUS, "SETFOCUS"}, {WM_KILLFOCUS, "KILLFOCUS"},
    {WM_ACTIVATE, "ACTIVATE"},   {WM_ERASEBKGND, "ERASEBKGND"}, {WM_PAINT, "PAINT"},       {WM_PARENTNOTIFY, "PARENTNOTIFY"},
    {WM_LBUTTONDOWN, "LDOWN"},   {WM_LBUTTONUP, "LUP"},         {WM_LBUTTONDBLCLK, "LDBL"}, {WM_MOUSEMOVE, "MOVEMOUSE"},
    {WM_KEYDOWN, "KEYDOWN"},     {WM_CHAR, "CHAR"},             {WM_SYSKEYDOWN, "SYSKEYDOWN"}, {WM_SHOWWINDOW, "SHOW"},
    {WM_ENABLE, "ENABLE"},       {WM_COMMAND, "COMMAND"}};

std::string title_of(HWND hwnd) {
  char buf[32];
  GetWindowText(hwnd, buf, sizeof buf);
  return buf;
}

// Logs before handing the message on, so whatever the default handling sends in turn appears after
// its cause: PAINT comes before the ERASEBKGND sent from its BeginPaint.
LRESULT traced_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = kTraced.find(message);
  // WM_NCCREATE is in the table but skipped here: in Windows the title is stored by the default
  // handling of that very message, so there would be no title to print yet.
  if (trace && it != kTraced.end() && message != WM_NCCREATE) {
    std::string line = title_of(hwnd) + ":" + it->second;
    // wParam is the kind of change (0 restored, 1 minimized, 2 maximized) and lParam packs the new
    // client size, not the window size: a 300x200 overlapped window gives "SIZE 0 292x173".
    if (message == WM_SIZE) line += " " + std::to_string(wParam) + " " + std::to_string(LOWORD(lParam)) + "x" + std::to_string(HIWORD(lParam));
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_MOUSEMOVE) {
      // The halves must be read as signed. With LOWORD, an x of -20 under mouse capture would
      // print as 65516.
      POINT p = MAKEPOINT(static_cast<DWORD>(lParam));
      line += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    // Key messages carry a virtual key code and WM_CHAR a character code, so typing "a" gives
    // KEYDOWN 65 but CHAR 97.
    if (message == WM_CHAR || message == WM_KEYDOWN || message == WM_SYSKEYDOWN) line += " " + std::to_string(wParam);
    // 0 is deactivation, 1 activation by other means than the mouse, 2 activation by a click.
    if (message == WM_ACTIVATE) line += " " + std::to_string(wParam);
    trace->push_back(line);
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
 public:
  // `desk` is a member, so the desktop already exists when the classes are registered here.
  WindowTest() {
    WNDCLASS wc;
    wc.lpfnWndProc = traced_proc;
    wc.lpszClassName = "Traced";
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    RegisterClass(&wc);
    // The same structure is used again: "Clicks" keeps the procedure and the background brush of
    // "Traced" and differs in style and cursor.
    wc.lpszClassName = "Clicks";
    wc.style = CS_DBLCLKS;
    wc.hCursor = LoadCursor(HINSTANCE{}, IDC_IBEAM);
    RegisterClass(&wc);
    trace = &events;
  }
  // Members are destroyed after this body, `events` before `desk`. With the pointer cleared first,
  // a message sent while the desktop goes away can't be written to a dead vector.
  ~WindowTest() override { trace = nullptr; }

  // The defaults give the window rectangle (20,20)-(320,220), from which the coordinates expected
  // in the tests follow.
  HWND top(const char* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND owner = {}, int x = 20) {
    return CreateWindow("Traced", title, style, x, 20, 300, 200, owner, HMENU{}, HINSTANCE{}, 0);
  }
  // `r` is in the parent's client coordinates with right and bottom exclusive: {1, 2, 11, 12}
  // makes a 10x10 window at (1, 2). The id travels in the menu parameter, as is usual for child
  // windows.
  HWND child(HWND parent, const char* title, int id, RECT r, const char* cls = "Traced", DWORD style = WS_VISIBLE) {
    return CreateWindow(cls, title, WS_CHILD | style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                        HMENU(id), HINSTANCE{}, 0);
  }
  // Settling comes first so that pending work such as painting is logged before the swap. The swap
  // leaves `events` empty for the next step.
  std::vector<std::string> take() {
    desk.settle();
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }

  HeadlessDesktop desk;
  std::vector<std::string> events;
};

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
  // Without WS_VISIBLE there is no activation, focus or painting to mix with the creation
  // messages.
  HWND main = top("main", WS_OVERLAPPED);
  HWND kid = child(main, "kid", 5, {1, 2, 11, 12}, "Traced", 0);
  take();
  EXPECT_EQ(events, std::vector<std::string>{});
  HWND third = CreateWindow("Traced", "third", WS_CHILD, 0, 0, 10, 10, main, HMENU(6), HINSTANCE{}, 0);
  // The parent hears of the child last, after the child has had its own creation, size and move
  // messages.
  EXPECT_EQ(take(), (std::vector<std::string>{"third:CREATE", "third:SIZE 0 10x10", "third:MOVE", "main:PARENTNOTIFY"}));
  EXPECT_EQ(GetDlgItem(main, 5), kid);
  EXPECT_EQ(GetDlgCtrlID(third), 6);
  // WM_DESTROY runs from the parent down, while the children still exist; WM_NCDESTROY runs from
  // the children up, the parent's being the very last.
  DestroyWindow(main);
  // Children's messages are traced by title too; titles are gone once WM_NCDESTROY has freed them.
  EXPECT_EQ(take(), (std::vector<std::string>{"main:DESTROY", "kid:DESTROY", "third:DESTROY", "kid:NCDESTROY",
                                              "third:NCDESTROY", "main:NCDESTROY"}));
  EXPECT_FALSE(IsWindow(kid));
}

TEST_F(WindowTest, OverlappedWindowHasFrameAndCaption) {
  HWND main = top("main");
  RECT client, window;
  GetClientRect(main, &client);
  GetWindowRect(main, &window);
  EXPECT_EQ(window, (RECT{20, 20, 320, 220}));
  // Width 300 - 2*4 = 292, height 200 - 2*4 - 19 = 173.
  EXPECT_EQ(client, (RECT{0, 0, 292, 173}));  // frame 4 on each side, caption 19 below the top frame
  POINT p{0, 0};
  ClientToScreen(main, &p);
  // The window corner plus frame and caption: x = 20 + 4, y = 20 + 4 + 19.
  EXPECT_EQ(p, (POINT{24, 43}));
  // Hit tests take screen coordinates. y = 30 lies in the caption rows 24 to 42, and x = 21
  // further down lies in the left frame columns 20 to 23.
  EXPECT_EQ(SendMessage(main, WM_NCHITTEST, 0, MAKELONG(100, 30)), HTCAPTION);
  EXPECT_EQ(SendMessage(main, WM_NCHITTEST, 0, MAKELONG(100, 100)), HTCLIENT);
  EXPECT_EQ(SendMessage(main, WM_NCHITTEST, 0, MAKELONG(21, 100)), HTLEFT);
}

TEST_F(WindowTest, TreeRelationsAndZOrder) {
  HWND main = top("main");
  HWND popup = top("popup", WS_POPUP, main);
  HWND a = child(main, "a", 1, {0, 0, 50, 50});
  HWND b = child(main, "b", 2, {25, 25, 75, 75});
  EXPECT_EQ(GetParent(a), main);
  EXPECT_EQ(GetParent(popup), main);  // the owner
  EXPECT_EQ(GetWindow(popup, GW_OWNER), main);
  EXPECT_EQ(GetWindow(main, GW_CHILD), a);  // the first created child is at the top
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_TRUE(IsChild(main, b));
  EXPECT_FALSE(IsChild(main, popup));
  // The two flags make the zero position and size meaningless; the z-order alone changes.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(main, GW_CHILD), b);
  // (30, 30) lies in both children and the upper one wins; (10, 10) lies in `a` alone. A point on
  // no child yields the parent itself, and one outside the parent's client area yields null.
  EXPECT_EQ(ChildWindowFromPoint(main, {30, 30}), b);
  EXPECT_EQ(ChildWindowFromPoint(main, {10, 10}), a);
  EXPECT_EQ(ChildWindowFromPoint(main, {200, 100}), main);
  EXPECT_EQ(ChildWindowFromPoint(main, {-1, 10}), HWND{});
  std::vector<HWND> tops;
  EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        // The callback captures nothing so that it can serve as a plain function; the vector
        // reaches it through the LPARAM that `ParamRef` made.
        ParamPtr<std::vector<HWND>>(static_cast<DWORD>(l))->push_back(h);
        return TRUE;
      },
      ParamRef(&tops));
  // The popup is listed although it was never shown, and it comes before its owner.
  EXPECT_EQ(tops, (std::vector<HWND>{popup, main}));
  // Class and title match regardless of case, and a null class name matches windows of whatever
  // class.
  EXPECT_EQ(FindWindow("TRACED", "Main"), main);
  EXPECT_EQ(FindWindow(nullptr, "popup"), popup);
  EXPECT_EQ(FindWindow("Traced", "none"), HWND{});
}

TEST_F(WindowTest, PointsFindTheDeepestEnabledWindow) {
  HWND main = top("main");
  HWND panel = child(main, "panel", 1, {10, 10, 110, 110});
  HWND button = child(panel, "button", 2, {10, 10, 40, 40});
  // WindowFromPoint wants screen coordinates. The button covers 10 to 40 of the panel, so an
  // offset of 15 hits it and 50 misses it.
  POINT o = client_origin(panel);
  EXPECT_EQ(WindowFromPoint({o.x + 15, o.y + 15}), button);
  EXPECT_EQ(WindowFromPoint({o.x + 50, o.y + 50}), panel);
  EnableWindow(button, FALSE);
  EXPECT_EQ(WindowFromPoint({o.x + 15, o.y + 15}), panel);  // a disabled window lets the mouse through
  take();
  desk.click(panel, {15, 15});
  EXPECT_EQ(take(), (std::vector<std::string>{"panel:MOVEMOUSE 15,15", "panel:LDOWN 15,15", "panel:LUP"}));
  // Hidden before it is enabled again, so that the last check shows that being hidden is enough to
  // be passed over.
  ShowWindow(button, SW_HIDE);
  EnableWindow(button, TRUE);
  EXPECT_EQ(WindowFromPoint({o.x + 15, o.y + 15}), panel);
}

TEST_F(WindowTest, ShowMoveAndSizeReportTheirChanges) {
  HWND main = top("main", WS_OVERLAPPEDWINDOW);
  take();
  // The result is the earlier visibility, hence false for this first showing and true for the
  // hiding below.
  EXPECT_FALSE(ShowWindow(main, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(main));
  std::vector<std::string> shown = take();
  EXPECT_EQ(shown.front(), "main:SHOW");
  EXPECT_TRUE(ShowWindow(main, SW_HIDE));
  MoveWindow(main, 0, 0, 400, 300, TRUE);
  // Hiding the active window takes focus and activation away. The move and resize then happen
  // while it is hidden, so no PAINT follows; the client size is 400 - 8 by 300 - 27.
  EXPECT_EQ(take(), (std::vector<std::string>{"main:SHOW", "main:KILLFOCUS", "main:ACTIVATE 0", "main:MOVE",
                                              "main:SIZE 0 392x273"}));
  ShowWindow(main, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(main));
  RECT client;
  GetClientRect(main, &client);
  // The full screen width remains, and of the 480 rows only the 19 of the caption are lost, since
  // the 4-pixel frame hangs over each edge.
  EXPECT_EQ(client, (RECT{0, 0, 640, 461}));  // the frame lies off the screen
  ShowWindow(main, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(main));
  ShowWindow(main, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(main)) << "an icon made from a maximized window comes back maximized";
  // The second restore leaves the maximized state and returns to the rectangle set by MoveWindow,
  // which has survived both maximizing and minimizing.
  ShowWindow(main, SW_RESTORE);
  RECT window;
  GetWindowRect(main, &window);
  EXPECT_EQ(window, (RECT{0, 0, 400, 300}));
  ShowWindow(main, SW_MINIMIZE);
  ShowWindow(main, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(main));
  GetWindowRect(main, &window);
  EXPECT_EQ(window, (RECT{0, 0, 400, 300}));
  std::vector<std::string> sizes;
  for (const std::string& e : take())
    if (e.find("SIZE") != std::string::npos) sizes.push_back(e);
  // Covers everything since the hidden move: maximized, icon, maximized again, normal, icon,
  // normal. An icon reports 32x32.
  EXPECT_EQ(sizes, (std::vector<std::string>{"main:SIZE 2 640x461", "main:SIZE 1 32x32", "main:SIZE 2 640x461",
                                             "main:SIZE 0 392x273", "main:SIZE 1 32x32", "main:SIZE 0 392x273"}));
}

// The value 100 is a marker: a caller that gets it, or a sum with it, knows that this procedure
// was reached.
LRESULT base_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return 100;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// A window procedure has no context argument, so the base procedure is kept in a global. It must
// be set before a window of the derived class is created, because `super_proc` forwards the
// creation messages to it.
WNDPROC superclass_base;
LRESULT super_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) return 1;
  return CallWindowProc(superclass_base, hwnd, message, wParam, lParam);
}

WNDPROC subclassed_old;
// Adds 1 to the old procedure's answer, so the result shows that both ran.
LRESULT sub_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return 1 + CallWindowProc(subclassed_old, hwnd, message, wParam, lParam);
  return CallWindowProc(subclassed_old, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, SuperclassStartsFromTheBaseClassProcedure) {
  WNDCLASS wc;
  wc.lpfnWndProc = base_proc;
  wc.lpszClassName = "BaseCalendarClass";
  wc.style = CS_HREDRAW | CS_VREDRAW;
  ASSERT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(&wc), 0);  // the name is taken
  WNDCLASS info;
  // The lookup ignores case. The filled structure then serves as the template for the new class,
  // with procedure and name replaced and the style inherited.
  ASSERT_TRUE(GetClassInfo(HINSTANCE{}, "basecalendarclass", &info));
  EXPECT_EQ(info.style, CS_HREDRAW | CS_VREDRAW);
  superclass_base = info.lpfnWndProc;
  info.lpfnWndProc = super_proc;
  info.lpszClassName = "CalendarClass";
  ASSERT_NE(RegisterClass(&info), 0);
  HWND cal = CreateWindow("CalendarClass", "", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  // `super_proc` doesn't handle WM_USER, so the 100 comes from `base_proc`; WM_USER + 1 is
  // answered before the base is asked.
  EXPECT_EQ(SendMessage(cal, WM_USER, 0, 0), 100);
  EXPECT_EQ(SendMessage(cal, WM_USER + 1, 0, 0), 1);
  char name[32];
  // The result is the length without the terminating zero.
  EXPECT_EQ(GetClassName(cal, name, sizeof name), 13);
  EXPECT_STREQ(name, "CalendarClass");
  EXPECT_FALSE(UnregisterClass("CalendarClass", HINSTANCE{}));  // a window of it exists
}

TEST_F(WindowTest, SubclassingChainsToTheOldProcedure) {
  WNDCLASS wc;
  wc.lpfnWndProc = base_proc;
  wc.lpszClassName = "Base";
  RegisterClass(&wc);
  HWND h = CreateWindow("Base", "", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  // The exchange returns the previous procedure. It has to be stored before the window gets
  // another message, since `sub_proc` forwards everything to it.
  subclassed_old = WNDPROC(SetWindowLong(h, GWL_WNDPROC, static_cast<LONG>(WNDPROC(sub_proc))));
  EXPECT_EQ(subclassed_old, WNDPROC(base_proc));
  // 1 from `sub_proc` plus 100 from `base_proc`.
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 101);
  EXPECT_EQ(WNDPROC(GetWindowLong(h, GWL_WNDPROC)), WNDPROC(sub_proc));
  // A value that stands for no known procedure raises an exception instead of being called.
  EXPECT_THROW(CallWindowProc(WNDPROC(LONG{0x1234}), h, WM_USER, 0, 0), std::logic_error);
}

TEST_F(WindowTest, ClassAndWindowWords) {
  WNDCLASS wc;
  wc.lpfnWndProc = base_proc;
  wc.lpszClassName = "Words";
  // Six bytes hold exactly a LONG at offset 0 and a WORD at offset 4; offset 6 is the first one
  // outside and reads as 0.
  wc.cbWndExtra = 6;
  wc.cbClsExtra = 2;
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  RegisterClass(&wc);
  HWND h = CreateWindow("Words", "", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  HCURSOR drag = LoadCursor(HINSTANCE{}, IDC_CROSS);
  // Setting a class word returns the old value, here the cursor given at registration.
  EXPECT_EQ(HCURSOR(SetClassWord(h, GCW_HCURSOR, drag)), wc.hCursor);
  EXPECT_EQ(HCURSOR(GetClassWord(h, GCW_HCURSOR)), drag);
  SetWindowWord(h, 4, 0xBEEF);
  // Written after the word at offset 4, so an overrun of these four bytes would show in the check
  // of 0xBEEF.
  SetWindowLong(h, 0, 0x12345678);
  EXPECT_EQ(GetWindowLong(h, 0), 0x12345678);
  EXPECT_EQ(GetWindowWord(h, 4), 0xBEEF);
  EXPECT_EQ(GetWindowWord(h, 6), 0);  // beyond the extra bytes
  // Offset 0 here addresses the extra bytes of the class, which are separate from those of the
  // window.
  SetClassWord(h, 0, 7);
  EXPECT_EQ(GetClassWord(h, 0), 7);
  EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
}

TEST_F(WindowTest, ActivationAndFocusMoveWithTheirMessages) {
  HWND first = top("first");
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);
  HWND edit = child(first, "edit", 1, {0, 0, 50, 20});
  take();
  EXPECT_EQ(SetFocus(edit), first);
  EXPECT_EQ(take(), (std::vector<std::string>{"first:KILLFOCUS", "edit:SETFOCUS"}));
  // At x = 330 the new window stands clear of the first, which ends at 320, so nothing of it is
  // covered. The KILLFOCUS goes to the edit child, which held the focus, not to its top-level
  // window.
  top("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND{}, 330);
  // The first window's frame is drawn again as inactive.
  EXPECT_EQ(take(), (std::vector<std::string>{"second:CREATE", "second:SIZE 0 292x173", "second:MOVE", "second:SHOW",
                                              "first:ACTIVATE 0", "second:ACTIVATE 1", "edit:KILLFOCUS",
                                              "second:SETFOCUS", "second:PAINT", "second:ERASEBKGND", "first:PAINT"}));
  desk.click(first, {100, 100});  // a click activates
  EXPECT_EQ(GetActiveWindow(), first);
  std::vector<std::string> clicked = take();
  // Other messages may come between these two, so only their order is checked. If the activation
  // is missing, its iterator is the end and the comparison fails; a missing press would pass it,
  // hence the separate check against the end.
  auto activated = std::find(clicked.begin(), clicked.end(), "first:ACTIVATE 2");
  auto pressed = std::find(clicked.begin(), clicked.end(), "first:LDOWN 100,100");
  EXPECT_LT(activated, pressed);
  EXPECT_NE(pressed, clicked.end());
}

TEST_F(WindowTest, FocusLeavesWindowsThatAreDisabledHiddenOrDestroyed) {
  HWND main = top("main");
  HWND a = child(main, "a", 1, {0, 0, 50, 20});
  HWND b = child(main, "b", 2, {0, 30, 50, 50});
  SetFocus(a);
  // Disabling the focus window leaves the focus nowhere, whereas hiding or destroying it, as
  // below, gives the focus to the parent.
  EnableWindow(a, FALSE);
  EXPECT_EQ(GetFocus(), HWND{});
  EXPECT_EQ(SetFocus(a), HWND{});  // refused
  EXPECT_EQ(GetFocus(), HWND{});
  SetFocus(b);
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetFocus(), main);
  SetFocus(b);
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), main);
  HWND owned = top("owned", WS_POPUP | WS_VISIBLE | WS_CAPTION, main);
  EXPECT_EQ(GetActiveWindow(), owned);
  DestroyWindow(owned);
  EXPECT_EQ(GetActiveWindow(), main);  // the owner takes over
}

TEST_F(WindowTest, OwnedWindowsStayAboveTheirOwner) {
  HWND main = top("main");
  HWND owned = top("owned", WS_POPUP | WS_VISIBLE, main);
  HWND other = top("other");
  EXPECT_EQ(GetTopWindow(HWND{}), other);
  // Activation raises the window together with what it owns, giving the order owned, main, other.
  SetActiveWindow(main);
  EXPECT_EQ(GetTopWindow(HWND{}), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), main);
}

TEST_F(WindowTest, CaptureTakesTheMouseEvenOutsideWithNegativeCoordinates) {
  HWND main = top("main");
  HWND pane = child(main, "pane", 1, {50, 50, 100, 100});
  SetCapture(pane);
  take();
  // The point is relative to the pane even though it lies outside it. After the release the same
  // spot belongs to the main window: 50 - 20 = 30 and 50 - 5 = 45.
  desk.move_mouse(pane, {-20, -5});
  EXPECT_EQ(take(), std::vector<std::string>{"pane:MOVEMOUSE -20,-5"});
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), HWND{});
  desk.move_mouse(pane, {-20, -5});
  EXPECT_EQ(take(), std::vector<std::string>{"main:MOVEMOUSE 30,45"});
}

TEST_F(WindowTest, DoubleClicksOnlyForClassesThatAskAndWithinTheTime) {
  HWND main = top("main");
  HWND plain = child(main, "plain", 1, {0, 0, 50, 50});
  HWND clicks = child(main, "clicks", 2, {60, 0, 110, 50}, "Clicks");
  take();
  desk.double_click(clicks, {5, 5});
  EXPECT_EQ(take(), (std::vector<std::string>{"clicks:MOVEMOUSE 5,5", "clicks:LDOWN 5,5", "clicks:LUP",
                                              "clicks:LDBL 5,5", "clicks:LUP"}));
  // This class lacks CS_DBLCLKS, so the second press arrives as an ordinary button-down message.
  desk.double_click(plain, {5, 5});
  EXPECT_EQ(take(), (std::vector<std::string>{"plain:MOVEMOUSE 5,5", "plain:LDOWN 5,5", "plain:LUP",
                                              "plain:LDOWN 5,5", "plain:LUP"}));
  desk.click(clicks, {5, 5});
  // One unit past the limit, so the next press at the same point counts as a new single click.
  desk.advance(GetDoubleClickTime() + 1);
  desk.click(clicks, {5, 5});
  EXPECT_EQ(take(), (std::vector<std::string>{"clicks:MOVEMOUSE 5,5", "clicks:LDOWN 5,5", "clicks:LUP",
                                              "clicks:MOVEMOUSE 5,5", "clicks:LDOWN 5,5", "clicks:LUP"}));
  EXPECT_EQ(desk.cursor_id(), 32513);  // the class cursor of "Clicks", the I-beam
  desk.move_mouse(plain, {5, 5});
  EXPECT_EQ(desk.cursor_id(), 32512);
}

// Reads the key state while the message is being handled, when Ctrl must still count as down. The
// line is added before `traced_proc` logs, so "ctrl down" precedes "KEYDOWN 76". A negative state
// means that the key is down.
LRESULT key_state_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == 'L' && trace)
    trace->push_back(std::string("ctrl ") + ((GetKeyState(VK_CONTROL) < 0) ? "down" : "up"));
  return traced_proc(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, KeysComeWithTheirStateAndTranslateToCharacters) {
  HWND main = top("main");
  SetWindowLong(main, GWL_WNDPROC, static_cast<LONG>(WNDPROC(key_state_proc)));
  take();
  // Upper case and "!" need Shift (16) pressed first: "B" is key 66 with Shift, "!" is key 49 with
  // Shift. Key releases aren't traced.
  desk.type("aB!");
  EXPECT_EQ(take(), (std::vector<std::string>{"main:KEYDOWN 65", "main:CHAR 97", "main:KEYDOWN 16", "main:KEYDOWN 66",
                                              "main:CHAR 66", "main:KEYDOWN 16", "main:KEYDOWN 49", "main:CHAR 33"}));
  desk.key('L', {VK_CONTROL});
  // Ctrl with a letter gives a control character: 76 - 64 = 12.
  EXPECT_EQ(take(), (std::vector<std::string>{"main:KEYDOWN 17", "ctrl down", "main:KEYDOWN 76", "main:CHAR 12"}));
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  desk.key(VK_F4, {VK_MENU});  // Alt+F4 closes the window
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(WindowTest, PaintingErasesFirstAndGoesFromParentsToChildren) {
  HWND main = top("main");
  HWND kid = child(main, "kid", 1, {10, 10, 60, 60});
  take();
  // Without WS_CLIPCHILDREN the invalid area reaches into the children, so the kid is erased and
  // painted too.
  InvalidateRect(main, nullptr, TRUE);
  // WM_PAINT first, then the WM_ERASEBKGND that its BeginPaint sends.
  EXPECT_EQ(take(), (std::vector<std::string>{"main:PAINT", "main:ERASEBKGND", "kid:PAINT", "kid:ERASEBKGND"}));
  SetWindowLong(main, GWL_STYLE, GetWindowLong(main, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(main, nullptr, FALSE);
  EXPECT_EQ(take(), std::vector<std::string>{"main:PAINT"});  // its children are not covered
  RECT part{5, 5, 20, 20};
  InvalidateRect(kid, &part, FALSE);
  RECT update;
  // Must come before the next `take()`, which would paint the area and empty it. Validating it
  // below leaves nothing to paint.
  EXPECT_TRUE(GetUpdateRect(kid, &update, FALSE));
  EXPECT_EQ(update, part);
  ValidateRect(kid, nullptr);
  EXPECT_FALSE(GetUpdateRect(kid, &update, FALSE));
  EXPECT_EQ(take(), std::vector<std::string>{});
  ShowWindow(kid, SW_HIDE);
  InvalidateRect(kid, nullptr, TRUE);  // a hidden window collects nothing
  EXPECT_FALSE(GetUpdateRect(kid, &update, FALSE));
}

TEST_F(WindowTest, MovingAChildRepaintsWhereItWasAndWhereItIs) {
  HWND main = top("main");
  HWND kid = child(main, "kid", 1, {10, 10, 60, 60});
  take();
  MoveWindow(kid, 100, 10, 50, 50, TRUE);
  // The parent is painted for the area uncovered at (10, 10), then the kid in its new place. The
  // size stays 50x50, so there is no SIZE line.
  EXPECT_EQ(take(), (std::vector<std::string>{"kid:MOVE", "main:PAINT", "main:ERASEBKGND", "kid:PAINT", "kid:ERASEBKGND"}));
  MoveWindow(kid, 120, 10, 50, 50, FALSE);  // without repainting: nothing to paint
  EXPECT_EQ(take(), std::vector<std::string>{"kid:MOVE"});
}

TEST_F(WindowTest, PatternBrushIsAlignedToTheScreenUnlessTheOriginIsSet) {
  HWND main = top("main", WS_POPUP | WS_VISIBLE, HWND{}, 3);  // client origin at (3, 20)
  WORD rows[8] = {0xFF7F, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // black at (0, 0)
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(bits);
  // Lets the window's first erase and paint happen now, so they don't fall due after the fills.
  desk.settle();
  HDC hdc = GetDC(main);
  RECT r{0, 0, 16, 16};
  FillRect(hdc, &r, brush);
  // Client (5, 4) plus the origin (3, 20) gives screen (8, 24), both multiples of 8 and so the
  // pattern's corner. Client (0, 0) is screen (3, 20), which falls on pattern cell (3, 4), a white
  // one.
  EXPECT_EQ(GetPixel(hdc, 5, 4), RGB(0, 0, 0));  // screen (8, 24)
  EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 255, 255));
  POINT origin{0, 0};
  ClientToScreen(main, &origin);
  // Moves the pattern's corner to the client origin, so it now shows at (0, 0) and repeats 8
  // pixels further on.
  SetBrushOrg(hdc, origin.x, origin.y);
  FillRect(hdc, &r, brush);
  EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(hdc, 8, 8), RGB(0, 0, 0));
  ReleaseDC(main, hdc);
  DeleteObject(brush);
  DeleteObject(bits);
}

TEST_F(WindowTest, SystemMetricsFollowTheScreen) {
  // Built while the fixture's desktop still exists; the metrics follow the newer one.
  HeadlessDesktop wide(SystemOptions{.screen_width = 1024, .screen_height = 768});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  // One more than the 19 rows that a caption takes from the client area in the frame test above.
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}

}  // namespace
}  // namespace mrv::win
