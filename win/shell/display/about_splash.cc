/*
 * Draws the splash picture and answers the messages of the About and splash dialogs. Both the
 * splash dialog and the main window's painter go through draw_picture, which loads the bitmap
 * afresh for each drawing and frees it again, so no handle is kept between calls. The About dialog
 * gets its text from version_text.
 */
#include "win/shell/display/about_splash.h"

#include <cstdio>
#include <string>

#include "platform/win/win16.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// Draws the picture at x, y of the DC, stretched to width and height when they are given.
void draw_picture(HDC hdc, HINSTANCE instance, int x, int y, int width = 0, int height = 0) {
  HBITMAP picture = LoadBitmap(instance, "SPLASH_BITMAP");
  if (!picture) return;
  BITMAP info;
  GetObject(picture, sizeof info, &info);
  HDC memory = CreateCompatibleDC(hdc);
  HBITMAP old = SelectObject(memory, picture);
  // The width alone decides on stretching; a height given with a width of 0 is ignored.
  if (width > 0)
    StretchBlt(hdc, x, y, width, height, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  else
    BitBlt(hdc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  // GDI cannot delete a bitmap while a DC holds it, so the old one goes back in first.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
}

}  // namespace

std::string version_text() {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%02d.00 %s", kVersionMajor, kVersionMinor, kReleaseText);
  return text;
}

BOOL ABOUTDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    std::string text = version_text();
    OemToAnsi(text.c_str(), text.data());
    SetDlgItemText(dlg, 100, text.c_str());
    return TRUE;
  }
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    // OK and Cancel (also Escape) both end the dialog with 1.
    EndDialog(dlg, 1);
    return TRUE;
  }
  return FALSE;
}

BOOL SPLASHDLG(HWND dlg, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    ShowWindow(GetDlgItem(dlg, 59), SW_HIDE);
    return TRUE;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(dlg, &ps);
    RECT r;
    GetClientRect(dlg, &r);
    draw_picture(hdc, HINSTANCE(static_cast<WORD>(GetWindowWord(dlg, GWW_HINSTANCE))), 0, 0, r.right, r.bottom);
    EndPaint(dlg, &ps);
    return TRUE;
  }
  return FALSE;
}

int PAINT_SPLASH_BITMAP(Shell& shell, int x, int y, int band_height) {
  HBITMAP picture = LoadBitmap(shell.instance, "SPLASH_BITMAP");
  if (!picture || !shell.main_window) return 0;
  BITMAP info;
  GetObject(picture, sizeof info, &info);
  // Only the size in info is needed from here on; draw_picture loads its own copy.
  DeleteObject(picture);
  RECT client;
  GetClientRect(shell.main_window, &client);
  HDC hdc = GetDC(shell.main_window);
  int result = 0;
  if (x == -1 || y == -1) {
    // For a client height of 400 and a picture 120 high, half is 200 and the top is 200 + 40 - 50
    // = 190.
    const int half = client.bottom / 2;
    draw_picture(hdc, shell.instance, (client.right - info.bmWidth) / 2, half + (half - info.bmHeight) / 2 - 50);
  } else {
    // A picture taller than the band keeps the given y.
    if (info.bmHeight < band_height) y += (band_height - info.bmHeight) / 2;
    if (x + info.bmWidth <= client.right && y + info.bmHeight <= client.bottom) {
      draw_picture(hdc, shell.instance, x, y);
      result = 1;
    }
  }
  ReleaseDC(shell.main_window, hdc);
  return result;
}

}  // namespace mrv::shell
