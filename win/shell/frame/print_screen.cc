#include "win/shell/frame/print_screen.h"

#include "platform/win/win16.h"

namespace mrv::shell {
namespace {

// The screen's pixels under the rectangle, in a bitmap of their own.
win::HBITMAP capture_screen(const win::RECT& r) {
  win::HDC screen = win::GetDC(win::HWND{});
  win::HDC memory = win::CreateCompatibleDC(screen);
  // Made to match the screen DC: a new memory DC holds a one-pixel monochrome bitmap, and a
  // picture matched to it would lose its colours.
  win::HBITMAP picture = win::CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
  win::HBITMAP old = win::SelectObject(memory, picture);
  win::BitBlt(memory, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, win::SRCCOPY);
  // The picture must be out of the DC before the caller uses it elsewhere; the caller owns it and
  // deletes it.
  win::SelectObject(memory, old);
  win::DeleteDC(memory);
  win::ReleaseDC(win::HWND{}, screen);
  return picture;
}

}  // namespace

void fill_print_defaults(ClientShell& client) {
  PrintServices& p = client.print;
  StandIns* log = &client.stand_ins;
  if (!p.open_abort_dialog) p.open_abort_dialog = [log](win::HWND) {
      log->ask("AbortDlg");
      return win::HWND{};
    };
  if (!p.begin_print_job) p.begin_print_job = [log](int copies, bool portrait) {
      log->ask("BEGIN_PRINT_JOB " + std::to_string(copies) + (portrait ? " portrait" : " landscape"));
      return false;
    };
  if (!p.print_dib) p.print_dib = [log](win::HBITMAP) { log->ask("PRINT_DIB"); };
  if (!p.end_print_job) p.end_print_job = [log] { log->ask("END_PRINT_JOB"); };
  if (!p.print_item) p.print_item = [log](win::HWND, const ItemRecord& item, int options) {
      log->ask("PRINT_ITEM " + std::to_string(item.serial.get()) + " " + std::to_string(options) + " 0 0");
    };
}

void PRINT_SCREEN(ClientShell& client) {
  fill_print_defaults(client);
  // Finishes pending painting, so the copy does not show stale areas.
  win::UpdateWindow(client.shell.main_window);
  win::HWND active = win::GetActiveWindow();
  if (!active) active = client.shell.main_window;
  win::RECT r{};
  win::GetWindowRect(active, &r);
  // Taken before the abort dialog opens, which would otherwise be in the picture.
  win::HBITMAP picture = capture_screen(r);
  win::HWND abort = client.print.open_abort_dialog(active);
  if (abort) win::ShowWindow(abort, win::SW_SHOW);
  if (client.print.begin_print_job(1, true)) {
    client.print.print_dib(picture);
    client.print.end_print_job();
  }
  win::DeleteObject(picture);
  if (abort) win::DestroyWindow(abort);
}

}  // namespace mrv::shell
