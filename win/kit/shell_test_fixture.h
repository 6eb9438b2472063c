// A windowed program's shell on a headless desktop, for the tests of the kit and of the client: the program
// module with the kit's resources (and the client's, for its own tests), the companion dialog library loaded, a
// main window that notes what is posted to it, and an engine session on a fixed clock (26 December 1993, noon)
// whose installed range starts on 1 January 1993. WIN.INI and the profile files lie in a Windows directory of
// the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/base/clock.h"
#include "store/base/session.h"
#include "tests/temp_dir.h"
#include "win/kit/kit_resources.h"
#include "win/kit/shell.h"
#include "win/kit/windowed_ui.h"

namespace mrv::kit {

struct Posted {
  win::UINT message;
  win::WPARAM wParam;
  win::LPARAM lParam;
  friend bool operator==(const Posted&, const Posted&) = default;
};

inline win::SystemOptions windows_directory_in(const std::string& dir) {
  win::SystemOptions o;
  o.services.windows_directory = dir;
  return o;
}

inline std::vector<Posted>& posted_to_main() {
  static std::vector<Posted> posted;
  return posted;
}

// Notes the help requests and the end of the client; the end posts the quit, as the main window does.
inline win::LRESULT main_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == MSG_SHOW_HELP || message == win::WM_DESTROY) posted_to_main().push_back({message, wParam, lParam});
  if (message == win::WM_DESTROY) win::PostQuitMessage(0);
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// S is the kit's shell or a client's shell built on it; Resources are the program module's resource tables.
template <class S, const win::ResourceTable& (*... Resources)()>
class ShellTestOn : public ::testing::Test {
 protected:
  // The session works on the given data directory (none by default).
  explicit ShellTestOn(std::string data = "/nowhere") : data_dir_(std::move(data)) {
    posted_to_main().clear();
    win::LoadLibrary("BWCC.DLL");
    win::WNDCLASS wc;
    wc.lpfnWndProc = main_window_proc;
    wc.hInstance = app_;
    wc.hbrBackground = win::HBRUSH(win::COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MrvMain";
    win::RegisterClass(&wc);
    shell_.main_window = win::CreateWindow("MrvMain", "Marovane", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 640,
                                           480, win::HWND{}, win::HMENU{}, app_, 0);
    session_.range.start = DosDate{1, 1, 1993};
    session_.range.length_code = 2;
    desk_.settle();
  }

  win::HWND dialog(const char* caption) { return win::FindWindow(nullptr, caption); }
  std::string item_text(win::HWND dlg, int id) { return desk_.text(win::GetDlgItem(dlg, id)); }
  bool shown(win::HWND dlg, int id) { return win::IsWindowVisible(win::GetDlgItem(dlg, id)); }

  std::string data_dir_;
  testing::TempDir windows_dir_;
  // Before the desktop, so that it outlives the desktop's last steps (a dialog closing reads the date).
  FixedClock clock_{DosDateTime{{0, 0, 0, 12}, DosDate{26, 12, 1993}}};
  win::HeadlessDesktop desk_{windows_directory_in(windows_dir_.path())};
  win::HINSTANCE app_ = win::add_program_module("MRVW3", {&Resources()...});
  WindowedUi ui_{shell_};
  Session session_ = make_session({data_dir_, ui_, clock_});
  S shell_{session_, app_};
};

using ShellTest = ShellTestOn<Shell, kit_resources>;

}  // namespace mrv::kit
