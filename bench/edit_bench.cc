// Typing into and repainting a full item description: a multi-line edit of 693 characters in the dialog font,
// wrapped over its lines, beside a floor measured in the same run (drawing the same text once with DrawText's
// word break into the same rectangle).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

constexpr int kLimit = 693;

std::string description() {
  const std::string words = "Quarterly planning with the regional team, agenda and minutes to follow. ";
  std::string text;
  while (text.size() < kLimit - 1) text += words;
  text.resize(kLimit - 1);
  return text;
}

struct Desk {
  Desk() {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Host";
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    host = CreateWindow("Host", "Item", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 420, 300, HWND{}, HMENU{},
                        HINSTANCE{}, 0);
    font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 10,
                        10, 380, 160, host, HMENU(140), HINSTANCE{}, 0);
    SendMessage(edit, WM_SETFONT, font, 0);
    SendMessage(edit, EM_LIMITTEXT, kLimit, 0);
    SendMessage(edit, EM_FMTLINES, TRUE, 0);
    SetWindowText(edit, text.c_str());
    SetFocus(edit);
    desk.settle();
  }
  HeadlessDesktop desk;
  std::string text = description();
  HWND host;
  HWND edit;
  HFONT font;
};

Desk& shared() {
  static auto* d = new Desk;
  return *d;
}

// One character typed in the middle of the text and taken back again: two changes, each wrapped and painted.
void BM_TypeIntoDescription(benchmark::State& state) {
  Desk& d = shared();
  for (auto _ : state) {
    SendMessage(d.edit, EM_SETSEL, 0, MAKELONG(300, 300));
    SendMessage(d.edit, WM_CHAR, 'x', 0);
    SendMessage(d.edit, WM_CHAR, '\b', 0);
  }
  if (GetWindowTextLength(d.edit) < kLimit - 1) state.SkipWithError("the text was cut");
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_TypeIntoDescription);

void BM_RepaintDescription(benchmark::State& state) {
  Desk& d = shared();
  for (auto _ : state) {
    InvalidateRect(d.edit, nullptr, TRUE);
    UpdateWindow(d.edit);
  }
}
BENCHMARK(BM_RepaintDescription);

void BM_ReadFormattedDescription(benchmark::State& state) {
  Desk& d = shared();
  char buffer[1024];
  for (auto _ : state) benchmark::DoNotOptimize(GetWindowText(d.edit, buffer, sizeof buffer));
}
BENCHMARK(BM_ReadFormattedDescription);

void BM_FloorDrawTextOnce(benchmark::State& state) {
  Desk& d = shared();
  HDC hdc = GetDC(d.edit);
  HFONT old = SelectObject(hdc, d.font);
  RECT r;
  GetClientRect(d.edit, &r);
  for (auto _ : state) {
    RECT box = r;
    DrawText(hdc, d.text.c_str(), static_cast<int>(d.text.size()), &box, DT_WORDBREAK | DT_NOPREFIX);
  }
  SelectObject(hdc, old);
  ReleaseDC(d.edit, hdc);
}
BENCHMARK(BM_FloorDrawTextOnce);

}  // namespace
}  // namespace mrv::win
