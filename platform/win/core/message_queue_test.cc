/*
 * These tests fill the queue of a headless desktop and compare what the window procedure logged
 * with the expected sequence. logging_proc writes short words through note into the vector that
 * log_to points to, and QueueTest provides the window, the input and the pump that reads until
 * nothing is left. A table covers the priority between the sources, and single tests cover nested
 * sends, peeking, timers and dead handles. The modal loop test runs its loops inside a program
 * started on the desktop, because they wait for messages that the test supplies later.
 */
#include "platform/win/core/message_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/core/defwindow.h"
#include "platform/win/headless/headless.h"
#include "platform/win/core/input.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/timers.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

// Null outside the body of a fixture's test, which makes note do nothing.
std::vector<std::string>* log_to = nullptr;
// An extra action for messages from WM_USER up. It only points to the function, which must live as
// long as messages may still be handled.
std::function<void(HWND, UINT, WPARAM, LPARAM)>* on_user = nullptr;

void note(const std::string& s) {
  if (log_to) log_to->push_back(s);
}

LRESULT logging_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: note("down"); return 0;
    case WM_LBUTTONUP: note("up"); return 0;
    case WM_KEYDOWN: note("key"); return 0;
    case WM_TIMER: note("timer " + std::to_string(wParam)); return 0;
    case WM_PAINT: {
      note("paint");
      PAINTSTRUCT ps;
      // BeginPaint validates the window. Without it WM_PAINT would be made again at each read and
      // pump would never end.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  if (message >= WM_USER) {
    // Noted before on_user runs, so whatever a nested send logs comes after the message that
    // caused it.
    note("user " + std::to_string(message - WM_USER));
    if (on_user) (*on_user)(hwnd, message, wParam, lParam);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class QueueTest : public ::testing::Test {
 public:
  QueueTest() {
    WNDCLASS wc;
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = "Logger";
    RegisterClass(&wc);
    hwnd = CreateWindow("Logger", "log", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, HWND{}, HMENU{}, HINSTANCE{}, 0);
    desk.settle();
    // Set only now, so that messages from creating and first showing the window stay out of the
    // log.
    log_to = &log;
  }
  // log is declared last and so destroyed first, before the desktop. A message handled while the
  // desktop is torn down must no longer find a pointer to it.
  ~QueueTest() override {
    log_to = nullptr;
    on_user = nullptr;
  }

  // Reads the queue here, noting WM_QUIT, and dispatches, until it is empty.
  void pump() {
    MSG msg;
    // PeekMessage returns TRUE for WM_QUIT as well, so the loop can go on and show what is read
    // after it.
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        note("quit " + std::to_string(msg.wParam));
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  void queue_click() {
    // Ten pixels inside the client area, so that the click makes client messages and not those of
    // the frame.
    POINT at = client_origin(hwnd);
    at.x += 10;
    at.y += 10;
    for (auto kind : {InputEvent::Kind::kButtonDown, InputEvent::Kind::kButtonUp}) {
      // button keeps its default 0, the left button.
      InputEvent e;
      e.kind = kind;
      e.pt = at;
      deliver_input(e);
    }
  }
  void queue_key() {
    InputEvent e;
    e.kind = InputEvent::Kind::kKeyDown;
    // F5 types no character, so TranslateMessage adds no WM_CHAR.
    e.vk = VK_F5;
    deliver_input(e);
  }

  HeadlessDesktop desk;
  HWND hwnd;
  std::vector<std::string> log;
};

// One row of the table: setup fills the queue without reading it, and order is the whole log after
// one pump.
struct OrderCase {
  const char* name;
  std::function<void(QueueTest&)> setup;
  std::vector<std::string> order;
};

class MessageOrder : public QueueTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(MessageOrder, FollowsWindows31) {
  GetParam().setup(*this);
  pump();
  EXPECT_EQ(log, GetParam().order);
}

// The clock passes the 10 ms period, but no message exists until pump reads the queue, so the
// cases can still add competing work.
void due_timer(QueueTest& t, HWND hwnd) {
  SetTimer(hwnd, 2, 10, nullptr);
  t.desk.move_clock(10);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageOrder,
    ::testing::Values(
        OrderCase{"PostedInTheirOrder",
                  [](QueueTest& t) {
                    PostMessage(t.hwnd, WM_USER + 1, 0, 0);
                    PostMessage(t.hwnd, WM_USER + 2, 0, 0);
                  },
                  {"user 1", "user 2"}},
        OrderCase{"PostedBeforeInputThatCameFirst",
                  [](QueueTest& t) {
                    // The click is delivered first and still loses to the posted message.
                    t.queue_click();
                    PostMessage(t.hwnd, WM_USER + 1, 0, 0);
                  },
                  {"user 1", "down", "up"}},
        OrderCase{"InputBeforePaint",
                  [](QueueTest& t) {
                    InvalidateRect(t.hwnd, nullptr, TRUE);
                    t.queue_key();
                  },
                  {"key", "paint"}},
        OrderCase{"PaintBeforeTimer",
                  [](QueueTest& t) {
                    due_timer(t, t.hwnd);
                    InvalidateRect(t.hwnd, nullptr, TRUE);
                  },
                  {"paint", "timer 2"}},
        OrderCase{"TimerLastOfAll",
                  [](QueueTest& t) {
                    // The sources are filled in the reverse of the expected order, so arrival
                    // order alone could not give this result.
                    due_timer(t, t.hwnd);
                    InvalidateRect(t.hwnd, nullptr, TRUE);
                    t.queue_click();
                    PostMessage(t.hwnd, WM_USER + 1, 0, 0);
                  },
                  {"user 1", "down", "up", "paint", "timer 2"}},
        OrderCase{"QuitAfterPostedAndInputBeforePaint",
                  [](QueueTest& t) {
                    InvalidateRect(t.hwnd, nullptr, TRUE);
                    // The quit flag is set before the click and the post, yet both are read before
                    // it; the paint request, older than all of them, comes last.
                    PostQuitMessage(4);
                    t.queue_click();
                    PostMessage(t.hwnd, WM_USER + 1, 0, 0);
                  },
                  {"user 1", "down", "up", "quit 4", "paint"}},
        OrderCase{"PostedByAHandlerWaitsItsTurn",
                  [](QueueTest& t) {
                    // Static because on_user keeps its address after this setup function has
                    // returned.
                    static std::function<void(HWND, UINT, WPARAM, LPARAM)> repost = [](HWND h, UINT m, WPARAM, LPARAM) {
                      // Message 3 is posted while 1 is being handled and joins the end, behind 2,
                      // which was already waiting.
                      if (m == WM_USER + 1) PostMessage(h, WM_USER + 3, 0, 0);
                    };
                    on_user = &repost;
                    PostMessage(t.hwnd, WM_USER + 1, 0, 0);
                    PostMessage(t.hwnd, WM_USER + 2, 0, 0);
                  },
                  {"user 1", "user 2", "user 3"}},
        OrderCase{"MissedTicksMakeOneTimerMessage",
                  [](QueueTest& t) {
                    SetTimer(t.hwnd, 5, 10, nullptr);
                    // Five periods of 10 ms pass within 55 ms, but the queue is read only
                    // afterwards, so a single message stands for all five.
                    t.desk.move_clock(55);
                  },
                  {"timer 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueTest, SendFromAHandlerIsHandledBeforeTheSenderGoesOn) {
  // Not visible, so it adds no WM_PAINT to the log.
  HWND other = CreateWindow("Logger", "other", WS_OVERLAPPED, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  std::function<void(HWND, UINT, WPARAM, LPARAM)> chain = [&](HWND h, UINT m, WPARAM, LPARAM) {
    if (h == hwnd && m == WM_USER + 1) {
      SendMessage(other, WM_USER + 2, 0, 0);
      note("sender goes on");
    }
    if (h == other && m == WM_USER + 2) SendMessage(hwnd, WM_USER + 3, 0, 0);  // and back again, nested
  };
  on_user = &chain;
  PostMessage(hwnd, WM_USER + 1, 0, 0);
  PostMessage(hwnd, WM_USER + 4, 0, 0);
  pump();
  // Messages 1, 2 and 3 nest as direct calls and unwind before the sender's next line; message 4
  // was posted before pump began, yet has to wait for the loop.
  EXPECT_EQ(log, (std::vector<std::string>{"user 1", "user 2", "user 3", "sender goes on", "user 4"}));
}

TEST_F(QueueTest, PeekWithoutRemovingLeavesTheMessageAndFiltersChoose) {
  PostMessage(hwnd, WM_USER + 1, 0, 0);
  PostMessage(HWND{}, WM_USER + 2, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, HWND{}, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  // The range of one number passes over message 1, which is older, and takes message 2 from behind
  // it.
  ASSERT_TRUE(PeekMessage(&msg, HWND{}, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, HWND{});
  // Message 1 is still there: the first peek did not remove it and the second skipped it.
  ASSERT_TRUE(PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_FALSE(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE));
  InvalidateRect(hwnd, nullptr, FALSE);  // WM_PAINT stays until the window is validated
  ASSERT_TRUE(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  // PM_REMOVE did not take the paint request away, so a second read finds it again; only
  // ValidateRect ends it.
  ASSERT_TRUE(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE));
  ValidateRect(hwnd, nullptr);
  EXPECT_FALSE(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, TimerAt125MsFires80TimesIn10Seconds) {
  SetTimer(hwnd, 2, 125, nullptr);
  desk.advance(10000);
  EXPECT_EQ(std::count(log.begin(), log.end(), "timer 2"), 80);
  ASSERT_EQ(desk.timers(hwnd).size(), 1u);
  // 10000 / 125 = 80 firings, and the next falls one period after the last: 10000 + 125 = 10125.
  EXPECT_EQ(desk.timers(hwnd)[0].due, 10125u);
  KillTimer(hwnd, 2);
  desk.advance(1000);
  EXPECT_EQ(std::count(log.begin(), log.end(), "timer 2"), 80);
}

int timer_proc_calls = 0;
void count_timer(HWND, UINT message, UINT id, DWORD) {
  // Counts only calls with the right message and id, so the total of 1000 / 100 = 10 also checks
  // the arguments.
  if (message == WM_TIMER && id == 9) ++timer_proc_calls;
}

TEST_F(QueueTest, TimerProcedureIsCalledInsteadOfTheWindow) {
  timer_proc_calls = 0;
  SetTimer(hwnd, 9, 100, count_timer);
  desk.advance(1000);
  EXPECT_EQ(timer_proc_calls, 10);
  // DispatchMessage called the procedure from lParam and never reached logging_proc.
  EXPECT_TRUE(log.empty());
  // Without a window the id passed in does not count; the one returned is needed to kill the
  // timer.
  UINT id = SetTimer(HWND{}, 0, 50, count_timer);
  EXPECT_NE(id, 0);
  EXPECT_TRUE(KillTimer(HWND{}, id));
}

TEST_F(QueueTest, StaleHandleIsRefused) {
  HWND gone = CreateWindow("Logger", "gone", WS_OVERLAPPED, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  DestroyWindow(gone);
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_EQ(SendMessage(gone, WM_USER + 1, 0, 0), 0);
  EXPECT_FALSE(PostMessage(gone, WM_USER + 1, 0, 0));
  EXPECT_EQ(SetTimer(gone, 1, 10, nullptr), 0);
  HWND next = CreateWindow("Logger", "next", WS_OVERLAPPED, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  // If the new window got the old handle, the send below would reach it and appear in the log.
  EXPECT_NE(next, gone);
  EXPECT_EQ(SendMessage(gone, WM_USER + 1, 0, 0), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(QueueTest, DestroyedWindowsLoseTheirTimersAndPostedMessagesGoNowhere) {
  HWND gone = CreateWindow("Logger", "gone", WS_OVERLAPPED, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  SetTimer(gone, 1, 10, nullptr);
  // The post succeeds because the window still exists; the message is lost later, when its window
  // is gone.
  PostMessage(gone, WM_USER + 1, 0, 0);
  DestroyWindow(gone);
  desk.advance(100);
  EXPECT_TRUE(log.empty());
}

// The program of the nested-loop test: its window opens a modal loop on WM_USER + 1 and quits on WM_USER + 2.
std::vector<std::string>* program_log = nullptr;
LRESULT modal_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) {
    program_log->push_back("modal loop starts");
    // The condition never holds, so only WM_QUIT can end this loop, and until then the window
    // procedure does not return.
    bool ended_normally = RunModalLoop([] { return false; });
    program_log->push_back(ended_normally ? "modal loop ended" : "modal loop ended by WM_QUIT");
    return 0;
  }
  if (message == WM_USER + 2) {
    PostQuitMessage(7);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(NestedLoop, QuitEndsTheNestedLoopAndThenTheOuterOne) {
  HeadlessDesktop desk;
  std::vector<std::string> events;
  program_log = &events;
  // The function runs as the program; the test goes on whenever the program waits for a message.
  desk.start([&] {
    WNDCLASS wc;
    wc.lpfnWndProc = modal_proc;
    wc.lpszClassName = "Modal";
    RegisterClass(&wc);
    CreateWindow("Modal", "modal", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, HWND{}, HMENU{}, HINSTANCE{}, 0);
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) DispatchMessage(&msg);
    events.push_back("outer loop ended");
    return static_cast<int>(msg.wParam);
  });
  HWND hwnd = desk.find("Modal", nullptr);
  desk.post(hwnd, WM_USER + 1, 0, 0);
  EXPECT_TRUE(desk.running());
  EXPECT_EQ(events, std::vector<std::string>{"modal loop starts"});
  // The send cannot complete, because the handler stays in its loop. That second loop remains
  // open, which is why "modal loop starts" appears twice below.
  EXPECT_THROW(desk.send(hwnd, WM_USER + 1, 0, 0), std::logic_error);  // it waits in a second modal loop
  // One PostQuitMessage(7) ends three loops: each modal loop sets the flag again with code 7 until
  // the outer GetMessage returns FALSE and the program returns 7.
  desk.post(hwnd, WM_USER + 2, 0, 0);
  EXPECT_FALSE(desk.running());
  EXPECT_EQ(desk.exit_code(), 7);
  EXPECT_EQ(events, (std::vector<std::string>{"modal loop starts", "modal loop starts", "modal loop ended by WM_QUIT",
                                              "modal loop ended by WM_QUIT", "outer loop ended"}));
  program_log = nullptr;
}

TEST_F(QueueTest, MessagesToAnotherProgramGoToTheJournal) {
  HWND monitor = desk.add_outside_window("MrvwinWclass", "Mrvwin");
  // The case differs on purpose: both class name and title are matched without regard to it.
  EXPECT_EQ(FindWindow("mrvwinwclass", "MRVWIN"), monitor);
  // The window has no procedure to run here, so the post reports success, the send answers 0, and
  // both leave only a journal entry.
  EXPECT_TRUE(PostMessage(monitor, 1065, 12, 0));
  EXPECT_EQ(SendMessage(monitor, 1065, 0, 0), 0);
  MessageBeep(0);
  ASSERT_EQ(desk.journal().size(), 3u);
  EXPECT_EQ(desk.journal()[0].describe(), "post 1065 w=12 l=0");
  EXPECT_EQ(desk.journal()[1].describe(), "send 1065 w=0 l=0");
  EXPECT_EQ(desk.journal()[2].describe(), "beep 0");
  char title[16];
  // The length of the title without its terminating null.
  EXPECT_EQ(GetWindowText(monitor, title, sizeof title), 6);
}

}  // namespace
}  // namespace mrv::win
