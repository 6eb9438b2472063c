/*
 * Stores the main window's rectangle and maximized state as client ini entries, reads them back,
 * and tests for the upgrade marker file. Restoring and saving both ask preserving() first, with
 * "Y" as the fallback. Restored numbers pass through onto_screen before the window moves; saving
 * compares with shell.previous_rect, so an unchanged rectangle writes nothing.
 */
#include "win/shell/display/window_placement.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/win/win16.h"
#include "store/files/file_layer.h"
#include "win/shell/display/display_settings.h"

namespace mrv::shell {
namespace {

bool yes(const std::string& value) {
  return !value.empty() && std::toupper(static_cast<unsigned char>(value[0])) == 'Y';
}

bool preserving() { return yes(client_ini_text("PreserveSizeAndLocation", "Y")); }

// Keeps at least a corner of the title bar on the screen, and the window no larger than the screen.
win::RECT onto_screen(int left, int top, int width, int height) {
  const int screen_w = win::GetSystemMetrics(win::SM_CXSCREEN);
  const int screen_h = win::GetSystemMetrics(win::SM_CYSCREEN);
  width = std::clamp(width, 100, screen_w);
  height = std::clamp(height, 50, screen_h);
  // The size is clamped first because these upper bounds depend on it. On a 1024 by 768 screen, a
  // 400 by 300 window saved at 900, 700 lands at 624, 468.
  left = std::clamp(left, 0, screen_w - width);
  top = std::clamp(top, 0, screen_h - height);
  return {left, top, left + width, top + height};
}

}  // namespace

void RESTORE_WINDOW_PLACEMENT(Shell&, win::HWND window, int* show_command) {
  if (!preserving()) return;
  *show_command = yes(client_ini_text("MarovaneMaximized", "N")) ? win::SW_SHOWMAXIMIZED : win::SW_SHOWNORMAL;
  int left, top, width, height;
  // With fewer than four numbers the window stays put, but the show command is already set by
  // then.
  if (std::sscanf(client_ini_text("MarovaneWinSize").c_str(), "%d , %d , %d , %d", &left, &top, &width, &height) != 4)
    return;
  const win::RECT r = onto_screen(left, top, width, height);
  win::MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, win::FALSE);
}

void SAVE_WINDOW_PLACEMENT(Shell& shell) {
  if (shell.session.client.current_user <= 0 || !shell.main_window || !win::IsWindow(shell.main_window)) return;
  win::RECT r;
  win::GetWindowRect(shell.main_window, &r);
  if (r == shell.previous_rect || !preserving()) return;
  if (win::IsIconic(shell.main_window)) return;
  // While maximized only the flag is written, so the last normal size stays in MarovaneWinSize.
  if (win::IsZoomed(shell.main_window)) {
    write_client_ini("MarovaneMaximized", "Y");
  } else {
    char size[64];
    std::snprintf(size, sizeof size, "%d, %d, %d, %d", r.left, r.top, r.right - r.left, r.bottom - r.top);
    write_client_ini("MarovaneMaximized", "N");
    write_client_ini("MarovaneWinSize", size);
  }
  shell.previous_rect = r;
}

int CHECK_UPGRADE_MARKER(Shell& shell) {
  if (shell.item_editor_window && win::IsWindow(shell.item_editor_window)) return 0;
  return FILE_EXISTS(shell.session.data_directory + "\\upgrade") ? 1 : 0;
}

}  // namespace mrv::shell
