// Painting: update regions, WM_ERASEBKGND and WM_PAINT, and the visible region of a window within its
// top-level back buffer.
//
// Invalidating a window that lacks WS_CLIPCHILDREN invalidates the children under that area too, since the
// parent's painting covers them; WM_PAINT goes to parents before their children, so children paint last. A
// window waits for WM_PAINT while its update region is not empty or its frame needs drawing (WM_NCPAINT, sent
// by BeginPaint). Hidden windows collect nothing; showing a window invalidates all of it.
#pragma once

#include "platform/win/gdi/region.h"
#include "platform/win/core/types.h"

namespace mrv::win {

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase = FALSE;  // the background still needs erasing (WM_ERASEBKGND returned 0)
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[16] = {};
};

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // rect nullptr: the whole client area
void InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rect);
void ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
void UpdateWindow(HWND hwnd);  // paints it and its children now, if they wait for it
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// Helpers for the layer's own code.
HWND window_to_paint(HWND filter);  // 0 when none waits
// Where the window may draw in its top-level back buffer: the client area or the whole window, cut by its
// parents and by the windows that clip it.
Region visible_region(HWND hwnd, bool client_only);
void invalidate_client(HWND hwnd, const Region& region, bool erase);  // client coordinates
void invalidate_all(HWND hwnd);  // client and frame, with erasing, the children too
void invalidate_frame(HWND hwnd);
// The area a window covered in its parent, now uncovered (parent client coordinates).
void expose_in_parent(HWND parent, const RECT& rect);

}  // namespace mrv::win
