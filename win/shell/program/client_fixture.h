// A windowed client started by its WinMain on a headless desktop, over a fresh installation with people: the
// test gives the command line and what the surroundings answer, and looks at the client's state, its windows
// and what the stand-ins were asked while it runs and after its exit steps.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "tests/installation.h"
#include "win/shell/program/win_main.h"

namespace mrv::shell {

class ClientTest : public ::testing::Test {
 protected:
  static win::SystemOptions desk_options(const std::string& windows_dir) {
    win::SystemOptions o;
    o.nominal_fonts = true;
    o.services.windows_directory = windows_dir;
    o.services.libraries["VNSAPI.DLL"] = false;
    return o;
  }

  ClientTest() : desk_(desk_options(install_.temp.path())) {
    surroundings_.clock = &clock_;
    surroundings_.record_stand_ins = true;
    surroundings_.exec = [this](const std::string& line, win::UINT show) {
      executed_.push_back(line);
      (void)show;
      return exec_result_;
    };
    surroundings_.on_client = [this](ClientShell& c) { client_ = &c; };
    surroundings_.on_exit = [this](ClientShell& c) {
      asked_at_exit_ = c.stand_ins.asked;
      guest_at_exit_ = c.shell.session.client.guest_access;
      user_at_exit_ = c.shell.session.client.current_user;
      client_ = nullptr;
    };
  }

  void start(const std::string& switches, int show = win::SW_SHOWNORMAL) {
    line_ = "/DD" + install_.data + " " + switches;
    desk_.start([this, show] { return WinMain(instance_, win::HINSTANCE{}, line_, show, surroundings_); });
  }

  void write_ini(const char* section, const char* key, const char* value) {
    win::WritePrivateProfileString(section, key, value, "Marovane.ini");
  }

  win::HWND find(const char* title) { return win::FindWindow(nullptr, title); }
  win::HWND prompt() { return find("Information Required"); }
  std::string prompt_text() { return desk_.text(win::GetDlgItem(prompt(), 100)); }
  void answer(const std::string& text) {
    desk_.type(text);
    desk_.key(win::VK_RETURN);
  }
  bool asked(const std::vector<std::string>& list, const std::string& what) {
    for (const std::string& a : list)
      if (a == what) return true;
    return false;
  }

  testing::Installation install_;
  // What the client reaches while it runs comes before the desktop: the desktop's end runs the client's last
  // steps (a modal box closing, the frame activated again), which still read the clock and call back.
  FixedClock clock_{DosDateTime{{0, 20, 14, 0}, DosDate{10, 3, 2025}}};
  ClientSurroundings surroundings_;
  ClientShell* client_ = nullptr;
  std::vector<std::string> executed_;
  win::UINT exec_result_ = 33;
  std::string line_;
  std::vector<std::string> asked_at_exit_;
  bool guest_at_exit_ = false;
  int user_at_exit_ = 0;
  win::HeadlessDesktop desk_;
  win::HINSTANCE instance_ = add_mrvw3_module();
};

}  // namespace mrv::shell
