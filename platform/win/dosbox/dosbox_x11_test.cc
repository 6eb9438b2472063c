// WinExec of the DOS client's PIF from a windowed program on an X server: the client in a terminal window
// titled as the PIF says, found by that title through the desktop registry, raised from the program, and gone
// from the registry when its session ends. A picture of the screen with the name prompt stays beside the test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/services/pif_file.h"
#include "platform/win/services/program_services.h"
#include "platform/win/services/spawn.h"
#include "platform/win/win16.h"
#include "platform/win/x11/x11_desktop.h"
#include "tests/run_tool.h"
#include "tests/temp_dir.h"
#include "tests/xvfb_server.h"
#include "tests/x11_screen.h"

namespace mrv::win {
namespace {

const std::string kPrograms = MRV_VPC_PROGRAM_DIR;

std::string vpcctl(const std::string& args) { return mrv::testing::run_tool(kPrograms + "/vpcctl", args).first; }

bool eventually(const std::function<bool()>& p, int tries = 3000) {
  for (int i = 0; i < tries; ++i) {
    if (p()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The top-level X window that is on top of the others as the user sees them: unmapped windows (a program's
// helpers, made at any time and stacked on top) do not count.
::Window top_window(Display* display) {
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  ::Window top = 0;
  for (unsigned i = count; i-- > 0 && !top;) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) top = children[i];
  }
  if (children) XFree(children);
  return top;
}

// The viewable top-level windows, bottom first, with their names: what a failure shows.
std::string stacking(Display* display) {
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  std::string out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
    char* name = nullptr;
    XFetchName(display, children[i], &name);
    char line[160];
    std::snprintf(line, sizeof line, "%lx %s\n", children[i], name ? name : "(no name)");
    out += line;
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return out;
}

class DosBoxX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.available()) GTEST_SKIP() << "no X server for the test: " << testing::kXvfb << " is not installed";
    if (find_on_path("xterm").empty()) GTEST_SKIP() << "xterm is not installed";
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    ASSERT_EQ(mrv::testing::run_tool(MRVTOOL, "demo " + demo_).second, 0);
    std::filesystem::copy_file(kPrograms + "/mrv", demo_ + "/MRV.EXE");  // DOS follows no links
    ASSERT_TRUE(write_pif(demo_ + "/MRV.PIF", {"Marovane-DOS", "MRV.EXE", "", ""}));
  }

  testing::XvfbServer server_{800, 600};
  mrv::testing::TempDir runtime_, dir_;
  std::string demo_ = dir_.path() + "/demo";
};

TEST_F(DosBoxX11Test, TheDosClientOpensInATerminalWindowThatTheProgramFindsAndRaises) {
  SystemOptions o;
  o.services.windows_directory = dir_.path();
  o.services.dos_host = kPrograms + "/vpchost";
  X11Desktop desk(o, server_.display().c_str());
  Display* display = testing::open_test_display(server_.display());
  ASSERT_NE(display, nullptr);

  ASSERT_GE(WinExec((demo_ + "\\Mrv.pif /D" + demo_).c_str(), SW_SHOWMAXIMIZED), 32u);
  ::Window terminal = testing::shown_window(display, "Marovane-DOS", 20000);
  ASSERT_TRUE(terminal) << "the terminal window";
  std::string session = sys().services().dos_sessions.back();
  ASSERT_TRUE(eventually([&] { return vpcctl(session + " screen").find("Enter Name:") != std::string::npos; }))
      << vpcctl(session + " screen");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the terminal has drawn it
  write_png(testing::screen_surface(display, 800, 600), std::string(MRV_WIN_TEST_OUTPUT_DIR) + "/dos_client_name_prompt.png");

  HWND box{};
  ASSERT_TRUE(eventually([&] { return (box = FindWindow(nullptr, "marovane-dos")) != HWND{}; }));
  char cls[8] = {};
  GetClassName(box, cls, sizeof cls);
  EXPECT_STREQ(cls, "tty");

  // A window of the program over it; activating and restoring the DOS box brings the terminal back on top.
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Cover";
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  RegisterClass(&wc);
  HWND cover = CreateWindow("Cover", "Cover", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500, HWND{}, HMENU{},
                            HINSTANCE{}, 0);
  desk.present();
  ::Window covering = testing::shown_window(display, "Cover", 10000);
  ASSERT_TRUE(covering);
  ASSERT_TRUE(eventually([&] { return top_window(display) == covering; }));
  SetActiveWindow(box);
  ShowWindow(box, SW_RESTORE);
  desk.present();
  EXPECT_TRUE(eventually([&] { return top_window(display) == terminal; }))
      << "terminal " << std::hex << terminal << " cover " << covering << "\n" << stacking(display);
  DestroyWindow(cover);

  // Three unknown names end the client, its session and the terminal: the DOS box leaves the registry.
  for (int i = 0; i < 3; ++i) {
    vpcctl(session + " type nobody");
    vpcctl(session + " key enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_TRUE(eventually([&] { return vpcctl(session + " screen").find("Invalid Login.") != std::string::npos; }));
  vpcctl(session + " key enter");
  EXPECT_TRUE(eventually([&] { return !IsWindow(box); }, 2000)) << vpcctl(session + " screen");
  XCloseDisplay(display);
}

}  // namespace
}  // namespace mrv::win
