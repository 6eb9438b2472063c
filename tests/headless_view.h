// A view of the windowed client open in a frame of a headless desktop, as the views' tests probe it: a command
// sent to the view and let run, a control's text and screen rectangle, a pixel of the screen and the beeps so
// far; and the frame itself, of a class a fixture registers once with a window procedure that records what the
// view sends it. The fixture keeps its own desktop (`desk`) and view window (`view`), declared after what the
// view reaches, so that the desktop's end still finds them.
#pragma once

#include <string>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"

namespace mrv::testing {

// A visible top-level frame of the class at (0, 0), the class registered in the module at its first use.
inline win::HWND make_frame(win::HINSTANCE module, const char* class_name, win::WNDPROC proc, int width,
                            int height) {
  win::WNDCLASS wc;
  if (!win::GetClassInfo(module, class_name, &wc)) {
    wc.lpfnWndProc = proc;
    wc.lpszClassName = class_name;
    wc.hInstance = module;
    win::RegisterClass(&wc);
  }
  return win::CreateWindow(class_name, "frame", win::WS_POPUP | win::WS_VISIBLE, 0, 0, width, height, win::HWND{},
                           win::HMENU{}, module, 0);
}

// The probes, for a fixture that derives from ViewProbes<itself>.
template <class Fixture>
class ViewProbes {
 public:
  void command(int id, win::LPARAM lParam = 0) {
    win::SendMessage(self().view, win::WM_COMMAND, id, lParam);
    self().desk.settle();
  }
  std::string text_of(int id) { return self().desk.text(win::GetDlgItem(self().view, id)); }
  win::RECT rect_of(int id) {
    win::RECT r{};
    win::GetWindowRect(win::GetDlgItem(self().view, id), &r);
    return r;
  }
  win::COLORREF pixel(int x, int y) { return self().desk.screen().pixel(x, y); }
  // The settled screen once, for a probe of many pixels: each pixel() settles and composes it anew.
  win::Surface screen() { return self().desk.screen(); }
  int beeps() {
    int n = 0;
    for (const auto& e : self().desk.journal()) n += e.describe().rfind("beep", 0) == 0;
    return n;
  }

 private:
  Fixture& self() { return static_cast<Fixture&>(*this); }
};

}  // namespace mrv::testing
