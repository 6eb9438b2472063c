// mrvwin on an X server of the test's own (skipped without Xvfb): it comes up as its icon over the demo data,
// a second mrvwin is refused, mrvtool in another process invites the monitored user, the alert shows within a
// pass of the poll (a screenshot is kept), and a click on OK closes it. A chat call that mrvtool places from
// another process opens the monitor's chat window, where what is typed reaches the caller.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/gdi/surface.h"
#include "platform/win/core/types.h"
#include "tests/temp_dir.h"
#include "tests/xvfb_server.h"

// Last: Xlib's macros would clash with the test framework's names.
#include "tests/x11_screen.h"

namespace mrv::monitor {
namespace {

constexpr int kWidth = 800, kHeight = 600;

class MrvwinX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.available()) GTEST_SKIP() << "no X server for the test: " << testing::kXvfb << " is not installed";
    display_ = testing::open_test_display(server_.display());
    ASSERT_NE(display_, nullptr);
    setenv("XDG_CONFIG_HOME", (temp_.path() + "/config").c_str(), 1);
    unsetenv("MRVNAME");
    data_ = temp_.path() + "/demo";
    // The demo's week three weeks ahead: on today's clock none of its meetings rings an alarm of its own.
    char weeks_ahead[16];
    const time_t later = time(nullptr) + 20 * 24 * 60 * 60;
    strftime(weeks_ahead, sizeof weeks_ahead, "%Y-%m-%d", localtime(&later));
    testing::ChildProgram demo(MRVTOOL_PROGRAM, {"demo", data_, "--today", weeks_ahead}, server_.display(),
                               runtime_.path());
    ASSERT_EQ(demo.wait(), 0);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  ::Window shown_window(const char* name, int timeout_ms, int min_width = 0) {
    return testing::shown_window(display_, name, timeout_ms, min_width);
  }

  void screenshot(const std::string& name) {
    win::write_png(testing::screen_surface(display_, kWidth, kHeight),
                   std::string(MRV_MONITOR_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }

  void click(::Window w, int x, int y) { testing::click_window(display_, w, x, y); }

  // Keys as the X server would send them to the window that has the focus.
  void key(::Window w, KeySym sym, unsigned state = 0) {
    for (int type : {KeyPress, KeyRelease}) {
      XEvent e{};
      e.xkey.type = type;
      e.xkey.display = display_;
      e.xkey.window = w;
      e.xkey.root = DefaultRootWindow(display_);
      e.xkey.keycode = XKeysymToKeycode(display_, sym);
      e.xkey.state = state;
      e.xkey.same_screen = True;
      XSendEvent(display_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(display_);
    usleep(20000);
  }
  void type(::Window w, const std::string& text) {
    for (char c : text) key(w, c == ' ' ? XK_space : static_cast<KeySym>(c));
  }
  std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing::XvfbServer server_{kWidth, kHeight};
  testing::TempDir runtime_;
  testing::TempDir temp_;
  Display* display_ = nullptr;
  std::string data_;
};

TEST_F(MrvwinX11, TheIconAlertsAnInvitationFromAnotherProcessAndOkClosesIt) {
  const std::vector<std::string> args = {"/DD" + data_, "/UAnna Berg"};
  testing::ChildProgram monitor(MRVWIN_PROGRAM, args, server_.display(), runtime_.path());
  ASSERT_TRUE(shown_window("About Mrvwin", 20000)) << "the About box at the start";
  ASSERT_TRUE(shown_window("Mrvwin", 5000)) << "the icon";
  for (int i = 0; i < 100 && shown_window("About Mrvwin", 0); ++i) usleep(50000);
  screenshot("mrvwin_x11_icon");

  testing::ChildProgram second(MRVWIN_PROGRAM, args, server_.display(), runtime_.path());
  ::Window refused = shown_window("Mrvwin", 20000, 100);  // the box, not the icon
  ASSERT_TRUE(refused) << "no box for the second monitor";
  XWindowAttributes box;
  XGetWindowAttributes(display_, refused, &box);
  click(refused, box.width / 2, box.height - 30);
  EXPECT_EQ(second.wait(10000), 1);

  char tomorrow[16];
  time_t t = time(nullptr) + 24 * 60 * 60;
  strftime(tomorrow, sizeof tomorrow, "%Y-%m-%d", localtime(&t));
  testing::ChildProgram save(MRVTOOL_PROGRAM,
                             {"save", "--data", data_, "--owner", "2", "--date", tomorrow, "--time", "10:00",
                              "--quarters", "2", "--text", "Planning", "--guests", "1"},
                             server_.display(), runtime_.path());
  ASSERT_EQ(save.wait(), 0);
  ::Window alert = shown_window("Marovane Notification", 40000);
  ASSERT_TRUE(alert) << "no alert within a pass of the poll";
  usleep(300000);
  screenshot("mrvwin_x11_alert");
  XWindowAttributes a;
  XGetWindowAttributes(display_, alert, &a);
  click(alert, a.width / 2, a.height - 28);
  bool closed = false;
  for (int i = 0; i < 100 && !closed; ++i) {
    closed = !shown_window("Marovane Notification", 0);
    if (!closed) usleep(50000);
  }
  EXPECT_TRUE(closed) << "OK did not close the alert";
}

TEST_F(MrvwinX11, AChatCallFromAnotherProcessIsAnsweredByTyping) {
  testing::ChildProgram monitor(MRVWIN_PROGRAM, {"/DD" + data_, "/UAnna Berg", "/N0"}, server_.display(),
                                runtime_.path());
  ASSERT_TRUE(shown_window("Mrvwin", 20000)) << "the icon";
  for (int i = 0; i < 100 && shown_window("About Mrvwin", 0); ++i) usleep(50000);
  testing::ChildProgram caller(MRVTOOL_PROGRAM, {"chat", "--data", data_, "2", "1", "--say", "Hello Anna", "--wait", "60"},
                               server_.display(), runtime_.path());
  ::Window chat = shown_window("Zapchat Inter-User Chat", 40000);
  ASSERT_TRUE(chat) << "the monitor did not answer the call";
  usleep(500000);
  type(chat, "hi carl");
  const std::string file = data_ + "/T/001002";
  bool reached = false;
  for (int i = 0; i < 100 && !reached; ++i) {
    const std::string bytes = file_text(file);
    reached = bytes.size() >= 1024 && bytes.compare(512, 7, "hi carl") == 0;
    if (!reached) usleep(50000);
  }
  EXPECT_TRUE(reached) << "the typed line is not in the callee's half";
  screenshot("mrvwin_x11_chat");
  key(chat, XK_Escape);
  EXPECT_EQ(caller.wait(20000), 0) << "the caller saw the monitor leave";
  EXPECT_FALSE(std::ifstream(file).good()) << "the last to leave deletes the chat file";
}

}  // namespace
}  // namespace mrv::monitor
