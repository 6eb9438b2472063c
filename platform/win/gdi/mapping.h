// Map modes: how a device context turns logical units into device units. MM_TEXT is one device unit a unit;
// MM_TWIPS is 1/1440 inch with y growing upward (from the device's dots per inch); MM_ANISOTROPIC takes the window
// and viewport extents as they are set. A point maps as (p - window origin) x viewport extent / window extent +
// viewport origin, rounded to the nearest. Positions, clip rectangles, pen widths and font sizes are logical;
// the drawing code works in device units through these routines.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

struct Mapping {
  int mode = 1;  // MM_TEXT
  POINT window_org;
  POINT window_ext{1, 1};
  POINT viewport_org;
  POINT viewport_ext{1, 1};
};

POINT to_device(const Mapping& m, POINT p);
POINT to_logical(const Mapping& m, POINT p);
// A rectangle's corners mapped and put in order (a mapping may turn y over).
RECT to_device(const Mapping& m, const RECT& r);
RECT to_logical(const Mapping& m, const RECT& r);
// Lengths, without sign: a pen's width, a font's height and width, a text's extent.
int device_width(const Mapping& m, int logical);
int device_height(const Mapping& m, int logical);
int logical_width(const Mapping& m, int device);
int logical_height(const Mapping& m, int device);
bool identity(const Mapping& m);

int SetMapMode(HDC hdc, int mode);  // the previous mode, 0 for an unknown mode or DC
int GetMapMode(HDC hdc);
// Each returns the previous pair packed as x in the low word and y in the high word, 0 on failure. The extents
// change only in MM_ANISOTROPIC (and MM_ISOTROPIC, kept anisotropic here); a zero extent is refused.
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD GetWindowOrg(HDC hdc);
DWORD SetWindowExt(HDC hdc, int x, int y);
DWORD GetWindowExt(HDC hdc);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD GetViewportOrg(HDC hdc);
DWORD SetViewportExt(HDC hdc, int x, int y);
DWORD GetViewportExt(HDC hdc);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);

}  // namespace mrv::win
