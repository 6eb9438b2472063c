// A monitor started by its WinMain on a headless desktop over a fresh installation with five people: the test
// gives the command line, looks at the icon, the menu and the boxes, and lets passes of the poll go by.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "monitor/program/monitor_state.h"
#include "monitor/program/start_up.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "tests/installation.h"

namespace mrv::monitor {

// The default poll interval of 15000 divided by its 16 ticks is 937 in whole numbers; seventeen of
// these, one more than the ticks between passes, make 15929 milliseconds.
inline constexpr win::DWORD kOnePass = 17 * 937;

// Runs the real WinMain with every outside effect replaced. The constructor adds the people and
// fills the surroundings with lambdas that write to the journals below; start() builds a new
// desktop and launches the monitor on it. Tests then read the windows through the helpers, and the
// running state through monitor_, which is null before the start and after the exit.
class MonitorTest : public ::testing::Test {
 protected:
  MonitorTest() {
    for (const char* name : {"Anna Berg", "Carl Dahl", "Eva Fisk", "Hugo Lind", "Ines Moor"}) people_.push_back(install_.add(name));
    desk_ = std::make_unique<win::HeadlessDesktop>(options());
    surroundings_.clock = &clock_;
    surroundings_.on_monitor = [this](MonitorState& m) { monitor_ = &m; };
    surroundings_.on_exit = [this](MonitorState&) { monitor_ = nullptr; };
    surroundings_.exec = [this](const std::string& line, win::UINT show, const win::HandedSecret& secret) {
      execs_.push_back({line, show, secret.variable, secret.value});
      return exec_answer_;
    };
    surroundings_.run_command = [this](const std::vector<std::string>& words) {
      commands_.push_back(words);
      return 0;
    };
  }

  win::SystemOptions options() {
    win::SystemOptions o;
    o.nominal_fonts = true;
    o.services.windows_directory = install_.temp.path();
    o.services.libraries["VNSAPI.DLL"] = false;
    o.services.libraries["WAPI.DLL"] = paging_library_;
    o.services.windows_300 = windows_30_;
    o.services.sound_player = sound_player_;
    return o;
  }

  // Starts the monitor and lets the About box close by itself.
  void start(const std::string& switches, bool past_about = true) {
    // The old desktop goes before the new one is made. options() is read again here, so
    // windows_30_, paging_library_ and sound_player_ take effect only when set before start().
    desk_.reset();
    desk_ = std::make_unique<win::HeadlessDesktop>(options());
    instance_ = add_mrvwin_module();
    // With "/NS" as switches the line is "/DD", the data directory, a blank and "/NS".
    line_ = "/DD" + install_.data + " " + switches;
    desk_->start([this] { return WinMain(instance_, win::HINSTANCE{}, line_, win::SW_SHOWMINNOACTIVE, surroundings_); });
    if (past_about && about()) desk_->advance(2000);
  }

  win::HWND monitor_window() { return win::FindWindow(kMonitorClass, nullptr); }
  // Looks at the active window only: a box behind another one is not found, and the monitor's own
  // window never counts, whatever its title.
  win::HWND titled(const char* title) {
    win::HWND active = win::GetActiveWindow();
    char text[64] = {};
    if (active) win::GetWindowText(active, text, sizeof text);
    return active && active != monitor_window() && std::string(text) == title ? active : win::HWND{};
  }
  win::HWND about() { return titled("About Mrvwin"); }
  win::HWND box() { return titled("Mrvwin"); }
  std::string box_text() { return desk_->text(desk_->child(box(), 0xFFFF)); }
  win::HWND alert() { return titled("Marovane Notification"); }

  std::string menu_text(win::HMENU menu, int position) {
    char text[80] = {};
    win::GetMenuString(menu, static_cast<win::UINT>(position), text, sizeof text, win::MF_BYPOSITION);
    return text;
  }

  testing::Installation install_;
  std::vector<int> people_;
  std::unique_ptr<win::HeadlessDesktop> desk_;
  win::HINSTANCE instance_;
  // Given to the monitor because without a clock it would take the system's, and results would
  // change with the day.
  FixedClock clock_{DosDateTime{{0, 0, 9, 0}, DosDate{10, 3, 2025}}};
  MonitorSurroundings surroundings_;
  MonitorState* monitor_ = nullptr;
  // The exec journal: what the monitor started, and what a start answers.
  struct Exec {
    std::string line;
    win::UINT show = 0;
    std::string secret_variable, secret;
  };
  std::vector<Exec> execs_;
  // The 40 lies above 31, the highest value with which WinExec reports a failure; a test that
  // wants a failed start puts a smaller one here.
  win::ExecStarted exec_answer_{40, 4242};
  std::vector<std::vector<std::string>> commands_;
  std::string line_;
  bool windows_30_ = false;
  bool paging_library_ = false;
  std::string sound_player_;
};

}  // namespace mrv::monitor
